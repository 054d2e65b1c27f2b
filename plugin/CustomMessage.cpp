/*
 * Builds message view lines that measure and paint themselves, and hands them to the IDE's message
 * services. AddMessageToGroup makes a shared object from its arguments and passes it on with the
 * target group. CalcRect and Draw both set the message's font on the canvas they are given, so
 * measured and painted text agree.
 */
#include "plugin/CustomMessage.h"

#include "plugin/HelpFile.h"
#include "plugin/IdeServices.h"

namespace lintrove {

TLvxCustomMessage::TLvxCustomMessage(std::string_view Msg, std::string_view FileName,
                                     std::string_view FontName, int Size, int LineNumber,
                                     TColor BackColor, TColor ForeColor, TFontStyles Style,
                                     int HelpContext)
    : FMessage(Msg),
      FFileName(FileName),
      FLineNumber(LineNumber),
      FHelpContext(HelpContext),
      FFontName(FontName),
      FSize(Size),
      FStyle(Style),
      FForeColor(ForeColor),
      FBackColor(BackColor) {}

void TLvxCustomMessage::ShowHelp() {
  try {
    ShowHelpContext(FHelpContext);
  } catch (const std::exception&) {
    // The caught exception's own text is dropped in favour of this fixed one.
    ShowWarning("Cannot open help file LVX.CHM");
  }
}

void TLvxCustomMessage::Draw(TCanvas& Canvas, const TRect& Rect, bool) {
  const std::string oldName = Canvas.Font.Name;
  const int oldSize = Canvas.Font.Size;
  const TFontStyles oldStyle = Canvas.Font.Style;
  Canvas.Font.Color = FForeColor;
  Canvas.Font.Name = FFontName;
  Canvas.Font.Size = FSize;
  Canvas.Font.Style = FStyle;
  Canvas.Brush.Color = FBackColor;
  // The fill comes first, or it would cover the text.
  Canvas.FillRect(Rect);
  Canvas.TextOut(Rect.Left, Rect.Top, FMessage);
  Canvas.Font.Name = oldName;
  Canvas.Font.Size = oldSize;
  Canvas.Font.Style = oldStyle;
}

TRect TLvxCustomMessage::CalcRect(TCanvas& Canvas, int, bool) {
  Canvas.Font.Name = FFontName;
  Canvas.Font.Size = FSize;
  Canvas.Font.Style = FStyle;
  // A clip corner at (10, 20) and text 80 wide and 15 high give Right 90 and Bottom 35; the width
  // limit and wrap flag play no part.
  TRect r = Canvas.ClipRect;
  r.Bottom = r.Top + Canvas.TextHeight(FMessage);
  r.Right = r.Left + Canvas.TextWidth(FMessage);
  return r;
}

void AddMessageToGroup(std::string_view Msg, std::string_view FileName, std::string_view FontName,
                       IOTAMessageGroup* Group, int HelpContext, TColor ForeColor,
                       TColor BackColor, int LineNumber, TFontStyles Style, int Size) {
  // The constructor takes BackColor before ForeColor, the reverse of this function, and a swap
  // would still compile.
  auto message = std::make_shared<TLvxCustomMessage>(Msg, FileName, FontName, Size, LineNumber,
                                                     BackColor, ForeColor, Style, HelpContext);
  RequireService<IOTAMessageServices>().AddCustomMessage(std::move(message), Group);
}

}  // namespace lintrove
