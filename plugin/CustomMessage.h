#pragma once
// One line of the IDE's message view as the plug-in shows it, finding or
// plain line alike: it answers the IDE's questions about the line (file,
// line, column, text, help) and draws itself in its own font and colours.
#include <memory>
#include <string>
#include <string_view>

#include "plugin/IdeInterfaces.h"

namespace lintrove {

class TLvxCustomMessage : public IOTACustomMessage, public INTACustomDrawMessage {
 public:
  TLvxCustomMessage(std::string_view Msg, std::string_view FileName, std::string_view FontName,
                    int Size, int LineNumber, TColor BackColor, TColor ForeColor,
                    TFontStyles Style, int HelpContext);

  // IOTACustomMessage
  int GetColumnNumber() override { return 1; }
  std::string GetFileName() override { return FFileName; }
  int GetLineNumber() override { return FLineNumber; }
  std::string GetLineText() override { return FMessage; }
  // Opens the help file at the check's help context; a failure is shown as
  // the warning "Cannot open help file LVX.CHM".
  void ShowHelp() override;
  INTACustomDrawMessage* CustomDraw() override { return this; }

  // INTACustomDrawMessage: the text at the rectangle's top-left corner on
  // the message's background, in its font; the canvas font's name, size and
  // style are put back afterwards, its colour and the brush stay as set.
  void Draw(TCanvas& Canvas, const TRect& Rect, bool Wrap) override;
  // The clip rectangle's top-left corner with the text's width and height;
  // the canvas keeps the message's font.
  TRect CalcRect(TCanvas& Canvas, int MaxWidth, bool Wrap) override;

  int HelpContext() const { return FHelpContext; }
  const std::string& FontName() const { return FFontName; }
  int Size() const { return FSize; }
  TFontStyles Style() const { return FStyle; }
  TColor ForeColor() const { return FForeColor; }
  TColor BackColor() const { return FBackColor; }

 private:
  std::string FMessage;
  std::string FFileName;
  int FLineNumber;
  int FHelpContext;
  std::string FFontName;
  int FSize;
  TFontStyles FStyle;
  TColor FForeColor;
  TColor FBackColor;
};

// Makes a message of the arguments and adds it to Group through the IDE's
// message services.
void AddMessageToGroup(std::string_view Msg, std::string_view FileName, std::string_view FontName,
                       IOTAMessageGroup* Group, int HelpContext, TColor ForeColor,
                       TColor BackColor, int LineNumber, TFontStyles Style, int Size);

}  // namespace lintrove
