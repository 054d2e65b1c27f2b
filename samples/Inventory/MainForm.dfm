object FormMain: TFormMain
  Left = 200
  Top = 120
  Caption = 'Inventory'
  ClientHeight = 320
  ClientWidth = 420
  Position = poScreenCenter
  OnCreate = FormCreate
  OnDestroy = FormDestroy
  PixelsPerInch = 96
  TextHeight = 13
  object LabelTotal: TLabel
    Left = 8
    Top = 292
    Width = 60
    Height = 13
    Caption = 'Total:'
  end
  object ListItems: TListBox
    Left = 8
    Top = 8
    Width = 404
    Height = 276
    ItemHeight = 13
    TabOrder = 0
  end
  object ButtonRefresh: TButton
    Left = 256
    Top = 288
    Width = 75
    Height = 25
    Caption = 'Refresh'
    TabOrder = 1
    OnClick = ButtonRefreshClick
  end
  object ButtonClose: TButton
    Left = 337
    Top = 288
    Width = 75
    Height = 25
    Caption = 'Close'
    TabOrder = 2
    OnClick = ButtonCloseClick
  end
end
