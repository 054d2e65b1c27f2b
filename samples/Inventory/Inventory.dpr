program Inventory;

{ A small stock-keeping program: a main form that lists the stock, a unit
  with the stock items and one with the pricing rules. It is written to
  give the analyser something to find: look for the comments marked
  "finding" in the units. }

uses
  Forms,
  MainForm in 'MainForm.pas' {FormMain},
  Stock in 'Stock.pas',
  Pricing in 'Pricing.pas';

{$R *.res}

begin
  Application.Initialize;
  Application.Title := 'Inventory';
  Application.CreateForm(TFormMain, FormMain);
  Application.Run;
end.
