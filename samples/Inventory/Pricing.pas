unit Pricing;

interface

uses
  Stock;

const
  VatRate = 0.2;
  Discount = 0.1;

function PriceOf(Item: TStockItem; UnitPrice: Double): Double;
function WithVat(Amount: Double; Rounded: Boolean): Double;
function Describe(Item: TStockItem): string;

implementation

uses
  SysUtils;

function PriceOf(Item: TStockItem; UnitPrice: Double): Double;
var
  Total: Double;
begin
  Total := Item.Quantity * UnitPrice;
  if Item.NeedsReorder = True then // finding: comparison with True
    Total := Total * (1 - Discount);
  Result := Total;
end;

function WithVat(Amount: Double; Rounded: Boolean): Double; // finding: Rounded is never used
begin
  Result := Amount * (1 + VatRate);
end;

function Describe(Item: TStockItem): string;
var
  Text: string;
begin
  Text := Item.Code + ' ' + Item.Name;
  try
    Text := Text + ' (' + IntToStr(Item.Quantity) + ')';
  except
    // finding: an exception is swallowed without a word
  end;
  Result := Text;
end;

end.
