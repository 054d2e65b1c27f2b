unit Greeting;

interface

type
  TGreeter = class
  private
    FName: string;
    FCount: Integer;
  public
    constructor Create(const AName: string);
    function Text: string;
  end;

implementation

constructor TGreeter.Create(const AName: string);
begin
  inherited Create;
  FName := AName;
end;

function TGreeter.Text: string;
var
  i: Integer;
begin
  if FName = '' then
    Result := 'Hello'
  else
    Result := 'Hello, ' + FName;
end;

end.
