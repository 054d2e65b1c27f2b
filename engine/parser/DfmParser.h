#pragma once
// TDfmParser: reads the text form of a unit's form file (the "object ...
// end" blocks that describe a form, frame or data module and its
// components) once the unit's code is parsed, and turns it into form
// objects (TDfmObject): one per component, with its parent, its nesting
// level, its form, its class bound to the unit's types, and the property
// values the form checks need (hints, tab stops, accelerators, focus
// controls, click handlers, captions, font names, border style and icons,
// form style and position, geometry, tab order, shortcuts, help contexts,
// modal results). It also marks the fields and methods of the form class
// that the form file refers to (FormRef) and the used units that the form
// file needs.
//
// A binary form file has been converted to its text form by the loader;
// the form file is tokenized by the same tokenizer as source code. The
// parser borrows the unit's symbol finder, uses lists and uses statuses;
// the symbol finder is in form mode (InDFM) while a form file is read.
//
// A broken form file ends the analysis with the message
//   "DFM Syntax error #" number " (" token ") at " form file " row " row
// followed by the lines of the form file up to that row. Whatever stops the
// parse, the symbol finder leaves form mode, the last progress is reported
// and the inherited forms of the module are linked to their ancestors'
// forms before the error goes on; the next Parse starts afresh.
#include <cstdint>
#include <istream>
#include <string>
#include <string_view>

#include "engine/core/AutoStringList.h"
#include "engine/core/DynArr.h"
#include "engine/core/SrcLoc.h"
#include "engine/parser/AbstractParser.h"

namespace korvane {

class TAbsElement;
class TDfmObject;
class TSymbolFinder;

class TDfmParser : public TAbstractParser {
 public:
  // The unit's symbol finder (not owned), its uses lists (objects: module
  // indexes) and the uses statuses parallel to them (not owned; each may be
  // nil).
  TDfmParser(TSymbolFinder* ASymbolFinder, IAutoStringList AUsesIntf, IAutoStringList AUsesImpl,
             TDynPointerArray* AStatusUsesIntf, TDynPointerArray* AStatusUsesImpl);
  ~TDfmParser() override;

  // Reads the whole form file (its text form) of module AModuleIndex.
  void Parse(std::istream* ASource, TModIndex AModuleIndex);

  // "DFM Syntax error #" ... (see the head of this file). Never returns.
  [[noreturn]] void RaiseSyntaxError(TSyntaxError ErrorNo) override;

  // The object of level 1 (the form, frame or data module) of the last
  // parse; nil before the first object.
  TDfmObject* Form() const { return FForm; }
  // The nesting level of the object being read (the form has level 1).
  std::int32_t CurrLevel() const { return FCurrLevel; }

 private:
  // After object, inherited or inline: the object's header and body.
  void ParseObject(TDfmObject* Parent, bool IsInherited);
  // The class the form file names for Obj (TypeName, with its key).
  void BindType(TDfmObject* Obj, std::string_view TypeName);
  // The property lines of Obj until its end (First: the first line reads
  // its own name).
  void ReadPropertyLines(TDfmObject* Obj, bool First);
  // One property line (or a child object); false at the object's end.
  bool ReadPropertyLine(TDfmObject* Obj, bool& First);
  // The value after "=" of the property Name (NameLower in lower case).
  void ReadPropertyValue(TDfmObject* Obj, const std::string& Name, const std::string& NameLower);
  void IdentifierValue(TDfmObject* Obj, const std::string& Name, const std::string& NameLower,
                       const std::string& Value);
  void StringValue(TDfmObject* Obj, const std::string& Name, const std::string& NameLower,
                   const std::string& Value);
  void IntegerValue(TDfmObject* Obj, const std::string& Name, const std::string& NameLower,
                    const std::string& Value);
  // One item of a collection ("item ... end"); false at its ">".
  bool ReadCollectionItem(TDfmObject* Parent);
  // A possibly dotted name that begins at the current token.
  void ReadDottedNameFromCurrent(std::string& Name);
  // The word starts a child object (object; inline from Delphi 5;
  // inherited from Delphi 2).
  static bool StartsObject(std::string_view Word);
  // The unit of Element is needed by the form file.
  void MarkUnitUsed(const TAbsElement* Element);
  // The member of the form's class named by Key; nil without a form type.
  TAbsElement* FormClassMember(std::int32_t Key) const;
  // An enumeration value that a property value names (Mode = dmFast, or an
  // element of Options = [dmFast, dmExact]) is used by the form file.
  void MarkEnumValueUsed(std::string_view ValueLower);
  void MarkSetElementsUsed(std::string_view SetText);
  // The progress callback with the current line.
  void ReportProgress();
  // What ends every parse: form mode off, progress, inherited forms linked.
  void Finish();
  void LinkInheritedForms();

  std::int32_t FCurrLevel = 0;
  TDfmObject* FForm = nullptr;
  // How deeply the objects and collections being read are nested.
  std::int32_t FDepth = 0;
  // The first entry of the run's form objects that this parse added.
  std::int32_t FFirstObject = 0;
  TDynPointerArray* FStatusUsesImpl;
  TDynPointerArray* FStatusUsesIntf;
  IAutoStringList FUsesImpl;
  IAutoStringList FUsesIntf;
};

}  // namespace korvane
