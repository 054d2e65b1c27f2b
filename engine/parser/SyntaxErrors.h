#pragma once
// The numbers of the parsers' syntax errors, each named once beside what it
// means. A number is part of the error line a user sees ("Syntax error type #"
// and the number for a source file, "DFM Syntax error #" and the number for a
// form file), so a number never changes and is never given to another error;
// a new error takes a number no error has had.
//
// The code parser and the framework under both parsers share one series. The
// form parser has a series of its own from 258 on (its names begin with
// seForm), shown only in its own error lines; it reaches the framework's 1
// and 2 as well.
#include <cstdint>

namespace korvane {

enum class TSyntaxError : std::int32_t {
  // --- The framework's, which every parser reaches through its expect routines.
  // The end of the file inside a "[" group read as text.
  seBracketsNotClosed = 1,
  // The end of the file inside a "(" group read as text.
  seParensNotClosed = 2,
  // A word other than the one that must follow.
  seKeywordExpected = 3,
  // A construct that the run's compiler does not have yet.
  seCompilerTooOld = 4,
  // A construct that only other compilers than the run's have.
  seCompilerNotInSet = 5,
  // No ";" where one must follow.
  seSemicolonExpected = 6,
  // A token other than the one that must follow.
  seTokenExpected = 7,
  // A reserved word where a plain name must follow.
  seNameIsReservedWord = 8,
  // No identifier where a name must follow.
  seNameExpected = 9,

  // --- The code parser's.
  // The implementation uses asked of a program or package file, which has none.
  seUsesImplementationOfProgram = 10,
  // A package file that does not begin with "package".
  sePackageWordMissing = 11,
  // A unit file beginning with none of unit, program and library (reported as a loading error).
  seNotAModuleFile = 12,
  // asm before the uses clause, for a .NET compiler.
  seAsmInHeaderForDotNet = 13,
  // A unit file whose first reserved word is none of library, package, program and unit.
  seModuleWordMissing = 14,
  // A dotted unit name in a uses clause before Delphi 7.
  seDottedUsesNameTooOld = 15,
  // A unit naming itself in its own uses clause.
  seUsesItself = 16,
  // Neither "," nor ";" after the file name of a uses item.
  seUsesFileNameToken = 19,
  // A uses item with "in" and a file name outside the interface and main module.
  seUsesInOutsideInterface = 20,
  // A reserved word after the name of a uses item.
  seUsesReservedWord = 21,
  // An identifier after the name of a uses item (a "," missing).
  seUsesIdentifier = 22,
  // Another token after the name of a uses item.
  seUsesToken = 23,
  // index after name in an exports item.
  seExportsIndexAfterName = 25,
  // name after resident in an exports item.
  seExportsNameAfterResident = 26,
  // A word that is no directive of an exports item.
  seExportsDirectiveUnknown = 27,
  // A word other than dependency, delayed, index and name in an external clause.
  seExternalDirectiveUnknown = 28,
  // cdecl on a constructor, a destructor or an automated member.
  seCdeclOnStructor = 29,
  // cdecl in a dispinterface.
  seCdeclInDispInterface = 30,
  // dispid on a method outside a dispinterface, an interface and an automated section.
  seDispIdOutsideDispatch = 31,
  // dynamic on an automated method.
  seDynamicAutomated = 32,
  // dynamic on a method outside a class.
  seDynamicOutsideClass = 33,
  // message in a dispinterface.
  seMessageInDispInterface = 34,
  // overload in a dispinterface.
  seOverloadInDispInterface = 35,
  // override outside a class, object or record.
  seOverrideOutsideStructure = 36,
  // pascal on a constructor, a destructor or an automated member.
  sePascalOnStructor = 37,
  // pascal in a dispinterface.
  sePascalInDispInterface = 38,
  // register in a dispinterface.
  seRegisterInDispInterface = 39,
  // reintroduce after virtual.
  seReintroduceVirtual = 40,
  // reintroduce outside a class, object or record.
  seReintroduceOutsideStructure = 41,
  // abstract on a method that is neither virtual, dynamic nor an override.
  seAbstractNotVirtual = 42,
  // abstract outside a class, object or record.
  seAbstractOutsideStructure = 43,
  // safecall on a constructor, a destructor or an automated member.
  seSafecallOnStructor = 44,
  // safecall in a dispinterface.
  seSafecallInDispInterface = 45,
  // stdcall (or winapi) on a constructor, a destructor or an automated member.
  seStdcallOnStructor = 46,
  // stdcall (or winapi) in a dispinterface.
  seStdcallInDispInterface = 47,
  // virtual outside a class, object or record.
  seVirtualOutsideStructure = 48,
  // local on a method in the interface section.
  seLocalMethodInInterface = 49,
  // strict followed by neither private nor protected in a class, an object or a declaration
  // section.
  seStrictWithoutVisibility = 50,
  // A published section in an object.
  sePublishedInObject = 51,
  // An automated section in an object.
  seAutomatedInObject = 52,
  // strict followed by neither private nor protected in a record.
  seRecordStrictWithoutVisibility = 53,
  // default on an automated property.
  sePropDefaultAutomated = 54,
  // default on a property outside a class.
  sePropDefaultOutsideClass = 55,
  // index on an automated property.
  sePropIndexAutomated = 56,
  // index on a property outside a class.
  sePropIndexOutsideClass = 57,
  // implements on a property of a type that implements no interface.
  sePropImplementsOutsideInterfaces = 58,
  // dispid on a property outside a dispinterface and an automated section.
  sePropDispIdOutsideDispatch = 59,
  // message on a property outside a class.
  sePropMessageOutsideClass = 60,
  // nodefault on an automated property.
  sePropNoDefaultAutomated = 61,
  // nodefault on a property outside a class.
  sePropNoDefaultOutsideClass = 62,
  // stored on an automated property.
  sePropStoredAutomated = 63,
  // stored on a property outside a class.
  sePropStoredOutsideClass = 64,
  // read on a property of a dispinterface.
  sePropReadInDispInterface = 65,
  // write on a property of a dispinterface.
  sePropWriteInDispInterface = 66,
  // readonly on a property outside a dispinterface.
  sePropReadOnlyOutsideDispInterface = 67,
  // writeonly on a property outside a dispinterface.
  sePropWriteOnlyOutsideDispInterface = 68,
  // local on a routine heading or an anonymous method in the interface section.
  seLocalInInterface = 71,
  // absolute followed by neither an integer nor an identifier.
  seAbsoluteTarget = 74,
  // An unexpected reserved word in an array type.
  seArrayReservedWord = 76,
  // Bounds in brackets in the array type of a parameter.
  seArrayBoundsInParameter = 77,
  // An unexpected token in an array type.
  seArrayToken = 78,
  // The end of the file inside an array type.
  seArrayEndOfFile = 79,
  // The end of the file inside an asm block.
  seAsmEndOfFile = 80,
  // An identifier right after a call.
  seCallIdentifier = 81,
  // A reserved word right after a call that cannot end it.
  seCallReservedWord = 82,
  // A token right after a call that cannot end it.
  seCallToken = 83,
  // A ":" inside parentheses of a case label.
  seCaseColonInParens = 84,
  // An unexpected token in a case branch.
  seCaseBranchToken = 86,
  // The end of the file inside a case statement.
  seCaseEndOfFile = 87,
  // An exports clause inside a routine.
  seExportsInRoutine = 88,
  // An unexpected token after an exported name.
  seExportsToken = 89,
  // A reserved word or the end of the file where an exported name belongs.
  seExportsNameMissing = 90,
  // A method resolution where the type implements no interface, or not on a method.
  seMethodResolutionNotAllowed = 91,
  // A result type on a procedure member.
  seMemberResultOnProcedure = 92,
  // inline on a member before Delphi 2005.
  seMemberInlineTooOld = 93,
  // A token other than a word among the directives after a member heading.
  seMemberDirectiveToken = 94,
  // A reserved word in a member heading before its first ";".
  seMemberReservedWord = 95,
  // An unexpected token in a member heading.
  seMemberHeadingToken = 96,
  // A class helper without for.
  seClassHelperForMissing = 97,
  // A class helper whose for names no type.
  seClassHelperTypeMissing = 98,
  // A field in a class helper.
  seClassHelperField = 99,
  // class followed by a word that cannot follow it in a class body.
  seClassWordNotAllowed = 100,
  // An unexpected reserved word in a class body.
  seClassBodyReservedWord = 102,
  // An unexpected token in a class body (also: a class body without its type).
  seClassBodyToken = 103,
  // The end of the file inside a class body.
  seClassBodyEndOfFile = 104,
  // A second ancestor where no interfaces may follow the first, or before Delphi 3.
  seSecondAncestor = 105,
  // A typed constant in a resourcestring section.
  seTypedResourceString = 106,
  // A reserved word right after const.
  seConstSectionReservedWord = 108,
  // The end of the file inside a const section.
  seConstSectionEndOfFile = 109,
  // The end of the file after a "^" in a constant value.
  seConstCaretEndOfFile = 110,
  // An unexpected token in a constant value.
  seConstValueToken = 111,
  // A reserved word in an enumeration.
  seEnumReservedWord = 112,
  // An unexpected token in an enumeration.
  seEnumToken = 113,
  // The end of the file inside an enumeration.
  seEnumEndOfFile = 114,
  // With Borland Pascal 7 or Delphi 1, a reserved word that ends an argument or a bracketed
  // expression.
  seArgumentEndsAtWordTooOld = 115,
  // An anonymous function in an expression before Delphi 2009.
  seAnonymousFunctionTooOld = 116,
  // An anonymous procedure in an expression before Delphi 2009.
  seAnonymousProcedureTooOld = 117,
  // An unexpected token in an expression.
  seExpressionToken = 118,
  // An unexpected token in a generic parameter list.
  seGenericParamsToken = 120,
  // The end of the file inside a generic parameter list.
  seGenericParamsEndOfFile = 121,
  // An unexpected reserved word after external.
  seExternalReservedWord = 126,
  // An unexpected token after external.
  seExternalToken = 127,
  // An unexpected token after a value of an external clause.
  seExternalValueToken = 128,
  // case among the fields of a class.
  seCaseInClassFields = 129,
  // An unexpected word or token among the names of a field group.
  seFieldGroupToken = 130,
  // The end of the file inside a field group.
  seFieldGroupEndOfFile = 131,
  // Neither ":", "," nor ")" after the names of a variant field.
  seVariantFieldTypeToken = 132,
  // The end of the file after the names of a variant field.
  seVariantFieldTypeEndOfFile = 133,
  // An unexpected word or token among the fields of a variant.
  seVariantFieldsToken = 134,
  // The end of the file among the fields of a variant.
  seVariantFieldsEndOfFile = 135,
  // A typed file for a .NET compiler.
  seTypedFileForDotNet = 136,
  // No ";" after the type of a typed file.
  seFileTypeSemicolonMissing = 137,
  // An unexpected token in a file type.
  seFileTypeToken = 138,
  // The end of the file inside a file type.
  seFileTypeEndOfFile = 139,
  // A reserved word after goto.
  seGotoReservedWord = 140,
  // Neither an identifier nor an integer after goto.
  seGotoTarget = 141,
  // A qualified routine name (a method) implemented inside a routine.
  seQualifiedNameInRoutine = 143,
  // A method implemented for a type that is not declared.
  seImplOwnerUnknown = 146,
  // An unexpected token in the name of an implemented routine.
  seImplNameToken = 147,
  // No "(" after the inline word of Borland Pascal 7 code.
  seInlineCodeParenMissing = 149,
  // The end of the file inside Borland Pascal 7 inline code.
  seInlineCodeEndOfFile = 150,
  // An interface type declared inside a routine.
  seInterfaceInRoutine = 151,
  // No ";" after the end of an interface.
  seInterfaceSemicolonMissing = 152,
  // A reserved word other than function, procedure, property and end in an interface.
  seInterfaceBodyWord = 153,
  // Ancestors of a dispinterface.
  seDispInterfaceAncestors = 154,
  // An unexpected token in an interface (also: an interface body without its type).
  seInterfaceBodyToken = 155,
  // The end of the file inside an interface.
  seInterfaceBodyEndOfFile = 156,
  // A reserved word in a label section.
  seLabelReservedWord = 157,
  // An unexpected token in a label section.
  seLabelToken = 158,
  // A dotted library name before Delphi 7.
  seDottedLibraryNameTooOld = 159,
  // No ";" after the end of an object.
  seObjectSemicolonMissing = 160,
  // An unexpected reserved word in an object (of too: an object is no class reference).
  seObjectBodyReservedWord = 161,
  // An unexpected token in an object (also: an object body without its type).
  seObjectBodyToken = 162,
  // The end of the file inside an object.
  seObjectBodyEndOfFile = 163,
  // An on handler without do.
  seOnDoMissing = 164,
  // An unexpected token after on.
  seOnToken = 165,
  // Two parameter names without a "," between them.
  seParamNamesWithoutComma = 166,
  // The end of the file inside a parameter group.
  seParamGroupEndOfFile = 167,
  // A token after var, const, out or constref where a parameter name belongs.
  seParamModifierToken = 168,
  // An unexpected token in a parameter list.
  seParamListToken = 169,
  // The end of the file inside a parameter list.
  seParamListEndOfFile = 170,
  // A result type on a procedure type.
  seProcTypeResultOnProcedure = 171,
  // An unexpected token in a procedural type.
  seProcTypeToken = 172,
  // The end of the file inside a procedural type.
  seProcTypeEndOfFile = 173,
  // A dotted program name before Delphi 7.
  seDottedProgramNameTooOld = 174,
  // The end of the file inside the parameter list of a program header.
  seProgramParamsEndOfFile = 175,
  // An unexpected token after the name of a program (no ";").
  seProgramHeaderToken = 176,
  // The end of the file after the name of a program.
  seProgramHeaderEndOfFile = 177,
  // No name after the word of an implemented routine.
  seImplNameMissing = 178,
  // A routine of a kind that only a type can hold, implemented without its type.
  seImplKindUnknown = 179,
  // A word in an implementation heading that is no directive.
  seImplHeadingWord = 180,
  // An asm body for a .NET compiler.
  seImplAsmForDotNet = 181,
  // inline on an implemented routine before Delphi 2005.
  seImplInlineTooOld = 182,
  // An unexpected reserved word in an implementation heading.
  seImplHeadingReservedWord = 183,
  // A result type on an implemented routine that is no function.
  seImplResultOnProcedure = 184,
  // An unexpected token in an implementation heading.
  seImplHeadingToken = 185,
  // No name after the word of a routine in the interface section.
  seIntfNameMissing = 186,
  // A word in an interface routine heading that is no directive.
  seIntfHeadingWord = 187,
  // inline on an interface routine before Delphi 2005.
  seIntfInlineTooOld = 188,
  // An unexpected reserved word in an interface routine heading.
  seIntfHeadingReservedWord = 189,
  // A result type on an interface procedure.
  seIntfResultOnProcedure = 190,
  // An unexpected token in an interface routine heading.
  seIntfHeadingToken = 191,
  // An automated property redeclared without type or specifiers.
  sePropRedeclaredAutomated = 192,
  // An index after the type of a dispinterface property.
  sePropIndexInDispInterface = 193,
  // The end of the file among the specifiers of a property.
  sePropEndOfFile = 197,
  // No of after the tag type of a variant part.
  seVariantOfMissing = 198,
  // No of after the tag name and type of a variant part.
  seVariantTagOfMissing = 199,
  // An unexpected token after the tag name of a variant part.
  seVariantTagToken = 200,
  // The end of the file at the start of a variant part.
  seVariantPartEndOfFile = 201,
  // An unexpected reserved word in the labels of a variant.
  seVariantBranchReservedWord = 202,
  // An unexpected token in the labels of a variant.
  seVariantBranchToken = 203,
  // The end of the file in the labels of a variant.
  seVariantBranchEndOfFile = 204,
  // A record helper before Delphi 2005.
  seRecordHelperTooOld = 205,
  // A record helper without for.
  seRecordHelperForMissing = 206,
  // A field in a record helper.
  seRecordHelperField = 208,
  // A class member in a record that may have no methods.
  seRecordClassMember = 209,
  // A procedure in a record that may have no methods.
  seRecordProcedure = 210,
  // A function in a record that may have no methods.
  seRecordFunction = 211,
  // A constructor in a record that may have no methods.
  seRecordConstructor = 212,
  // A destructor in a record that may have no methods.
  seRecordDestructor = 213,
  // A property in a record that may have no methods.
  seRecordProperty = 214,
  // An align clause without an integer value.
  seRecordAlignValue = 215,
  // An unexpected token after the end of a record.
  seRecordTokenAfterEnd = 216,
  // An unexpected reserved word in a record.
  seRecordBodyReservedWord = 217,
  // Ancestors of a record that may have none.
  seRecordAncestors = 218,
  // An unexpected token in a record.
  seRecordBodyToken = 219,
  // No loop variable after for.
  seForVariableMissing = 220,
  // except or finally without a try.
  seExceptWithoutTry = 222,
  // An asm statement for a .NET compiler.
  seAsmStatementForDotNet = 224,
  // An inline statement of Borland Pascal 7 code with Delphi 2 or later.
  seInlineStatementTooNew = 225,
  // An anonymous function in a statement before Delphi 2009.
  seAnonymousFunctionStatementTooOld = 226,
  // An anonymous procedure in a statement before Delphi 2009.
  seAnonymousProcedureStatementTooOld = 227,
  // An unexpected reserved word in a statement.
  seStatementReservedWord = 228,
  // A ":=" before the target of an assignment.
  seAssignmentWithoutTarget = 229,
  // An unexpected token in a statement.
  seStatementToken = 230,
  // An unexpected token after string (also: ":=" of an inline variable before Delphi 10.3).
  seStringTypeToken = 231,
  // The end of the file after string.
  seStringTypeEndOfFile = 232,
  // type of followed by a reserved word other than interface.
  seTypeOfWord = 233,
  // type of followed by no word.
  seTypeOfToken = 234,
  // A class type (not class of) where no type is declared.
  seClassTypeWithoutName = 235,
  // A dispinterface where no type is declared.
  seDispInterfaceWithoutName = 236,
  // An interface where no type is declared.
  seInterfaceWithoutName = 237,
  // An object type for a .NET compiler.
  seObjectTypeForDotNet = 238,
  // An object type where no type is declared.
  seObjectTypeWithoutName = 239,
  // An unexpected word or token in a type specification.
  seTypeSpecToken = 240,
  // A reserved word other than string as a result type.
  seResultTypeReservedWord = 241,
  // No identifier as a result type.
  seResultTypeMissing = 242,
  // An unexpected reserved word as a parameter type.
  seParamTypeReservedWord = 243,
  // No identifier as a parameter type.
  seParamTypeMissing = 244,
  // A reserved word right after type.
  seTypeSectionReservedWord = 246,
  // A dotted unit name before Delphi 7.
  seDottedUnitNameTooOld = 248,
  // No ";" after the name of a unit.
  seUnitHeaderSemicolonMissing = 249,
  // An initial value with no variable before it.
  seInitialisedWithoutVariable = 250,
  // An initial value outside the global scope, before Delphi 2, or of a threadvar.
  seInitialisedOutOfPlace = 251,
  // absolute in a threadvar section.
  seAbsoluteThreadVar = 252,
  // The end of the file inside a variable group.
  seVariableGroupEndOfFile = 253,
  // A reserved word right after var.
  seVarSectionReservedWord = 254,
  // An unexpected token in a var section.
  seVarSectionToken = 255,
  // The end of the file inside a var section.
  seVarSectionEndOfFile = 256,
  // A threadvar section inside a routine.
  seThreadVarInRoutine = 257,
  // A result type on an anonymous procedure, or ":=" on a variable outside an inline declaration.
  seResultOrValueOutOfPlace = 258,
  // An unexpected reserved word or token in an anonymous method.
  seAnonymousMethodToken = 259,
  // The end of the file inside an anonymous method.
  seAnonymousMethodEndOfFile = 260,
  // for var (an inline loop variable) before Delphi 10.3.
  seInlineForVariableTooOld = 261,
  // A case statement whose else comes before any label.
  seCaseElseWithoutLabels = 266,

  // --- The form parser's own series.
  // An identifier other than "item" in a collection.
  seFormCollectionWord = 258,
  // Neither an identifier nor ">" in a collection.
  seFormCollectionToken = 259,
  // The end of the file inside a collection.
  seFormCollectionEndOfFile = 260,
  // No type name after the name of an object and ":".
  seFormTypeNameMissing = 261,
  // After the name of an object neither ":", an identifier, "[" nor end.
  seFormObjectLineToken = 262,
  // No identifier after object, inherited or inline.
  seFormObjectNameMissing = 263,
  // The end of the file inside an object.
  seFormEndOfFile = 264,
  // An operator or ">" as a property value, or a collection for Borland Pascal 7.
  seFormValueOperator = 265,
  // Objects or collections nested deeper than the parser follows.
  seFormNestedTooDeeply = 266,
};

// The number shown for the error.
constexpr std::int32_t SyntaxErrorNo(TSyntaxError Error) {
  return static_cast<std::int32_t>(Error);
}

}  // namespace korvane
