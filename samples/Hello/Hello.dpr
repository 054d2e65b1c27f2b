program Hello;

{$APPTYPE CONSOLE}

uses
  SysUtils,
  Greeting in 'Greeting.pas';

var
  Unused: Integer;
  G: TGreeter;
begin
  G := TGreeter.Create('World');
  try
    WriteLn(G.Text);
  finally
    G.Free;
  end;
end.
