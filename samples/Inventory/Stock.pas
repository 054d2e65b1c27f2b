unit Stock;

interface

uses
  SysUtils, Classes;

type
  TStockItem = class
  private
    FCode: string;
    FName: string;
    FQuantity: Integer;
    FReorderLevel: Integer;
    FObsolete: Boolean; // finding: a field that is never used
  public
    constructor Create(const ACode, AName: string; AQuantity: Integer);
    function NeedsReorder: Boolean;
    procedure Take(Amount: Integer);
    property Code: string read FCode;
    property Name: string read FName;
    property Quantity: Integer read FQuantity;
    property ReorderLevel: Integer read FReorderLevel write FReorderLevel;
  end;

  TStock = class
  private
    FItems: TList;
    function GetCount: Integer;
    function GetItem(Index: Integer): TStockItem;
  public
    constructor Create;
    destructor Destroy; override;
    function Add(const ACode, AName: string; AQuantity: Integer): TStockItem;
    function Find(const ACode: string): TStockItem;
    function TotalQuantity: Integer;
    property Count: Integer read GetCount;
    property Items[Index: Integer]: TStockItem read GetItem; default;
  end;

implementation

{ TStockItem }

constructor TStockItem.Create(const ACode, AName: string; AQuantity: Integer);
begin
  inherited Create;
  FCode := ACode;
  FName := AName;
  FQuantity := AQuantity;
  FReorderLevel := 5;
end;

function TStockItem.NeedsReorder: Boolean;
begin
  Result := FQuantity <= FReorderLevel;
end;

procedure TStockItem.Take(Amount: Integer);
begin
  if Amount > FQuantity then
    raise Exception.CreateFmt('Only %d of %s left', [FQuantity, FCode]);
  FQuantity := FQuantity - Amount;
  FQuantity := FQuantity - Amount; // finding: the same statement twice
end;

{ TStock }

constructor TStock.Create;
begin
  inherited Create;
  FItems := TList.Create;
end;

destructor TStock.Destroy;
var
  I: Integer;
begin
  for I := 0 to FItems.Count - 1 do
    TObject(FItems[I]).Free;
  FItems.Free;
  inherited Destroy;
end;

function TStock.Add(const ACode, AName: string; AQuantity: Integer): TStockItem;
begin
  Result := TStockItem.Create(ACode, AName, AQuantity);
  FItems.Add(Result);
end;

function TStock.Find(const ACode: string): TStockItem;
var
  I: Integer;
begin
  Result := nil;
  for I := 0 to Count - 1 do
    if SameText(Items[I].Code, ACode) then
    begin
      Result := Items[I];
      Exit;
    end;
end;

function TStock.GetCount: Integer;
begin
  Result := FItems.Count;
end;

function TStock.GetItem(Index: Integer): TStockItem;
begin
  Result := TStockItem(FItems[Index]);
end;

function TStock.TotalQuantity: Integer;
var
  I: Integer;
  Unused: Integer; // finding: a local variable that is never used
begin
  Result := 0;
  for I := 0 to Count - 1 do
    Result := Result + Items[I].Quantity;
end;

end.
