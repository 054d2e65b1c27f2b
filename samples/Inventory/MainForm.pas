unit MainForm;

interface

uses
  SysUtils, Classes, Controls, Forms, StdCtrls,
  Stock;

type
  TFormMain = class(TForm)
    ListItems: TListBox;
    ButtonRefresh: TButton;
    ButtonClose: TButton;
    LabelTotal: TLabel;
    procedure FormCreate(Sender: TObject);
    procedure FormDestroy(Sender: TObject);
    procedure ButtonRefreshClick(Sender: TObject);
    procedure ButtonCloseClick(Sender: TObject);
  private
    FStock: TStock;
    procedure FillList;
  end;

var
  FormMain: TFormMain;

implementation

uses
  Pricing;

{$R *.dfm}

procedure TFormMain.FormCreate(Sender: TObject);
begin
  FStock := TStock.Create;
  FStock.Add('A100', 'Bolts', 120);
  FStock.Add('A200', 'Nuts', 3);
  FStock.Add('B300', 'Washers', 40);
  FillList;
end;

procedure TFormMain.FormDestroy(Sender: TObject);
begin
  FStock.Free;
end;

procedure TFormMain.FillList;
var
  I: Integer;
begin
  ListItems.Items.Clear;
  for I := 0 to FStock.Count - 1 do
    ListItems.Items.Add(Describe(FStock[I]));
  LabelTotal.Caption := 'Total: ' + IntToStr(FStock.TotalQuantity);
end;

procedure TFormMain.ButtonRefreshClick(Sender: TObject);
begin
  FillList;
end;

procedure TFormMain.ButtonCloseClick(Sender: TObject);
begin
  // finding: an empty event handler
end;

end.
