#pragma once
// The plug-in's about box: product name, version and copyright line, with
// links to the maker's web site and support mail address.
#include <string_view>

#include "plugin/ClassLibrary.h"

namespace lintrove {

// Where the two links of the about box lead.
inline constexpr const char* kMakerWebAddress = "https://www.valdrin.example/lintrove/";
inline constexpr const char* kSupportMailAddress = "lintrove-support@valdrin.example";

class TAppAboutBox : public TForm {
 public:
  TAppAboutBox(std::string_view Copyright, std::string_view ProductName,
               std::string_view Version);

  // Ask the shell to open the web site, or a new mail to the support.
  void LblWebLinkClick(void* Sender);
  void LblMailLinkClick(void* Sender);

  TImage icoProgram{"icoProgram"};
  TImage imgLVX{"imgLVX"};
  TStaticText lblAppName{"lblAppName"};
  TStaticText lblVer{"lblVer"};
  TStaticText lblCopyright{"lblCopyright"};
  TStaticText lblWeb{"lblWeb"};
  TStaticText LblWebLink{"LblWebLink"};
  TStaticText lblMail{"lblMail"};
  TStaticText LblMailLink{"LblMailLink"};
  TStaticText lblExtraInfo{"lblExtraInfo"};
  TButton OKButton{"OKButton"};
};

// Shows the about box modally.
void ShowAbout(std::string_view Copyright, std::string_view ProductName,
               std::string_view Version);

}  // namespace lintrove
