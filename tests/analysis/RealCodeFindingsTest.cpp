// Wrong and missing findings met on real projects, each reduced to the few
// lines of Delphi that show it (tests/fixtures/analysis/realcode). Every
// fixture marks the findings that must remain on their lines; the checks
// of its row must give exactly those.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/MarkedFindings.h"
#include "engine/analysis/AnalysisGlobals.h"

namespace korvane::testing {
namespace {

std::string RealCodeFixture(const std::string& Folder, const std::string& Main) {
  return std::string(KORVANE_FIXTURES_DIR) + "/analysis/realcode/" + Folder + "/" + Main;
}

struct TCase {
  const char* Folder;
  const char* Main;
  std::vector<std::string> Checks;
  TCompilerVersion Compiler = TCompilerVersion::D12Win32;
  // Findings on subprograms stand on their implementation lines, as the
  // plug-in shows them by default.
  bool ImplLines = false;
};

const TCase kCases[] = {
    // A constant of an include file that two units include is one finding.
    {"include_const", "IncludeConst.dpr", {"REDU1"}},
    // An include file read under other defines in each unit, included
    // twice in one of them and including another: each unit's constants
    // are its active branch's, and findings stand on the include files'
    // own lines.
    {"include_defines", "IncludeDefines.dpr", {"REDU1"}},
    // Foo.Types used inside namespace Foo is its own unit when its file
    // exists, whether the program's Types is found or not.
    {"namespace_short_unfound", "UsesTypes.dpr", {"REDU1"}},
    {"namespace_short_found", "UsesTypes.dpr", {"REDU1"}},
    // An enumeration value set only by the form file is used.
    {"form_enum_value", "DrawApp.dpr", {"REDU1"}},
    // The write routines read their arguments and the read routines set
    // theirs, after a file variable, whether the compiler declares them
    // (one parameter each) or not.
    {"write_read_args", "WriteArgs.dpr", {"WARN5", "WARN6"}, TCompilerVersion::D7},
    {"write_read_args", "WriteArgs.dpr", {"WARN5", "WARN6"}, TCompilerVersion::D12Win32},
    // Methods of a generic record called through a variable are used, and
    // the calls set the variable as they do for a plain record.
    {"generic_record_methods", "GenericRecordMethods.dpr", {"REDU1", "WARN3", "WARN7"}},
    // A method of a generic instance returning its type parameter, its own
    // or inherited from a generic ancestor, and called with or without
    // parentheses before a dot, leads to the members of the instance's
    // argument.
    {"generic_instance_result", "GenericInstanceResult.dpr", {"REDU1"}},
    // A variable assigned the result of a call on a new object steers as
    // its own type, not as the class of that object.
    {"value_after_constructor", "ValueAfterConstructor.dpr", {"REDU1"}},
    // The class of an exception handler steers nothing in its statement:
    // System.Writeln there is the write routine, also when the class is
    // known only by its name.
    {"on_handler_steer", "OnHandlerSteer.dpr", {"WARN5", "WARN6"}},
    // Read in a method of a class whose ancestor is not known may be the
    // ancestor's method, not the text-file routine; a var parameter handed
    // on to a routine not known may be read and set there.
    {"read_method", "ReadMethod.dpr", {"WARN3", "WARN4", "WARN5", "WARN7", "WARN8", "WARN46"}},
    {"read_method", "ReadMethod.dpr", {"WARN3", "WARN4", "WARN5", "WARN7", "WARN8", "WARN46"},
     TCompilerVersion::D7},
    // A record whose fields are all managed starts initialised (its
    // properties are no fields); one with a managed field among others is
    // read by its own methods and properties.
    {"managed_record_property", "ManagedRecordProperty.dpr", {"WARN3", "WARN7"}},
    // A variable of a type known only by name may be managed: no finding
    // that it is read before it is set.
    {"unknown_type_read", "UnknownTypeRead.dpr", {"WARN3", "WARN4", "WARN7", "WARN8"}},
    // The parameters of a method heading in a type body (of a program or of
    // a unit's implementation), of a procedural type and of a nested
    // routine do not hide the globals of their names after them.
    {"parameter_scope", "ParameterScope.dpr", {"REDU1"}},
    // An undeclared generic type as a method result and a property type
    // leaves the interface of its argument whole for the other units.
    {"unknown_generic_property", "UnknownGenericProperty.dpr", {"REDU1"}},
    // A class whose ancestor is written through an alias inherits what the
    // aliased class inherits, and so does a variable of the alias.
    {"alias_ancestor", "AliasAncestor.dpr", {"REDU1", "WARN46"}},
    // A loop body that sets a variable and reads it in nested ifs of both
    // arms, with and without begin and end, in a case and in a repeat.
    {"while_if", "WhileIf.dpr", {"WARN3", "WARN7"}},
    // A record set field by field (by itself or by a routine it is passed
    // to) is set in part: only the reads of its unset fields are findings.
    {"record_fields", "RecordFields.dpr", {"WARN3", "WARN4", "WARN7", "WARN8"}},
    // A var argument handed on to an event may be read there; what a var
    // or out parameter hands back is no store the caller must use.
    {"var_event", "VarEvent.dpr", {"WARN5", "WARN46"}},
    // Nil given last to a reference-counted variable releases what it
    // holds.
    {"nil_release", "NilRelease.dpr", {"WARN46"}},
    // An anonymous method that reads a variable may run after any store
    // of it; nil given to a reference to one releases it.
    {"captured_read", "CapturedRead.dpr", {"WARN46"}},
    // "Never set" is for a variable no path sets; one set on another path or
    // later on the same one is read before set.
    {"never_set", "NeverSet.dpr", {"WARN3", "WARN4", "WARN7", "WARN8"}},
    // A method called on a new object (TFoo.Create.Take) is used, also when
    // the constructor is inherited.
    {"ctor_chain", "CtorChain.dpr", {"REDU1"}},
    // Writing through a typecast to a pointer type reads the pointer, and
    // so does writing a field it reaches through a typecast; a typecast
    // written to is still a write.
    {"write_through_cast", "WriteThroughCast.dpr", {"WARN5", "WARN46"}},
    // The fields of the records behind a pointer to an array, indexed with
    // and without the caret and in a with header, are used.
    {"pointer_to_array", "PointerToArray.dpr", {"REDU1"}},
    // Around a call of a routine that is not known (its class is declared
    // in a unit not found), qualified names of the arguments and of the
    // right side are used; a member of its result is no local name.
    {"unknown_callee", "UnknownCallee.dpr", {"REDU1", "WARN5", "WARN46"}},
    // A name after the "." of an object whose type does not have it is no
    // local variable and no method of the class being implemented.
    {"member_not_known", "MemberNotKnown.dpr", {"REDU1", "WARN3", "WARN5", "WARN7", "WARN46"}},
    // The arguments of T.M(X) are names of the calling code, not members of
    // T; inside a with block the with object's members still come first.
    {"call_argument_scope", "CallArgumentScope.dpr", {"REDU1", "WARN5"}},
    // Published members, members of a TPersistent descendant's default
    // section and members with an attribute are found by name at run time;
    // a compiler attribute ([Weak]) is no such use.
    {"published", "Published.dpr", {"REDU1"}},
    // An operator is applied by the expressions it serves, never called by
    // name, used or not.
    {"class_operator", "ClassOp.dpr", {"REDU1"}},
    // The members of a dispinterface describe a contract, like those of an
    // interface.
    {"contract_members", "Contract.dpr", {"REDU1"}},
    // The nameless signature of a procedural type, enumeration values,
    // nested types, generic instances and a helper another unit calls are
    // no interface identifiers of their own.
    {"exposed_parts", "Exposed.dpr", {"WARN1"}},
    // Members of interfaces and records, published and attributed members
    // and a method another unit calls through its interface.
    {"member_visibility", "Visibility.dpr", {"WARN2"}},
    // A property redeclared without a type, an overload of another
    // parameter list, a handler of the ancestor's message, a member the
    // descendant cannot see and a field of a record nested in the
    // descendant hide nothing.
    {"redeclared_members", "Redeclared.dpr", {"WARN55"}},

    // Second round on real projects.
    // A call through a typecast procedural value passes its arguments as
    // the procedural type's parameters.
    {"proc_cast_call", "ProcCastCall.dpr", {"WARN9"}},
    // A constructor called on a class reference (a variable, a default or
    // named array property, an array element, a function result) creates
    // an object; called on an object it runs again.
    {"class_ref_create", "ClassRefCreate.dpr", {"WARN24"}},
    // An anonymous method as an argument of an overloaded method picks the
    // overload that takes one.
    {"overload_anon_arg", "OverloadAnonArg.dpr", {"WARN6", "REDU1"}},
    // A class threadvar is a thread-local variable.
    {"class_threadvar", "ClassThreadvar.dpr", {"WARN25"}},
    // An else block's end before the outer else, with or without ";".
    {"end_else", "EndElse.dpr", {"WARN18"}},
    // An alias of an abstract class is abstract.
    {"alias_abstract", "AliasAbstract.dpr", {"WARN39"}},
    // A set constant is a set, whatever the kind of its first element.
    {"set_constant", "SetConstant.dpr", {"WARN52"}},
    // A property of another object read in a getter, as any argument.
    {"other_property", "OtherProperty.dpr", {"STWA1"}},
    // A generic interface declared forward and then in full; its members
    // are found.
    {"generic_forward", "GenericForward.dpr", {"STWA9", "REDU1"}},
    // A record parameter whose field is written is set.
    {"record_field_write", "RecordFieldWrite.dpr", {"OPTI2"}},
    // An assertion is no enclosing if.
    {"assert_condition", "AssertCondition.dpr", {"REDU22"}},
    // A method's name as an argument picks the method-pointer overload.
    {"method_pointer_overload", "MethodPointerOverload.dpr", {"REDU1"}},
    // Overloaded generic methods called with explicit type arguments.
    {"generic_overload", "GenericOverload.dpr", {"REDU1"}},
    // A field read through the parameter of an anonymous method.
    {"anon_param_field", "AnonParamField.dpr", {"REDU17"}},
    // mod binds like * and div.
    {"mod_parens", "ModParens.dpr", {"REDU19"}},
    // A call in a middle position of the arguments.
    {"default_call_arg", "DefaultCallArg.dpr", {"REDU21"}},
    // A managed inline variable in a loop.
    {"inline_string", "InlineString.dpr", {"OPTI11"}},
    // Variables and their values.
    // A record with a managed field is read by its own methods, also by an
    // overload called without arguments before a "." or with an argument
    // that goes through a conversion, and by a conversion of it passed to
    // a call whose result a "." reaches; a member's value handed to a
    // routine not known is no use of the record there.
    {"managed_record_calls", "ManagedRecordCalls.dpr", {"WARN3", "WARN4", "WARN7", "WARN8"}},
    // A protected member reached through a descendant the calling unit
    // declares is found: what it is passed is known.
    {"protected_access", "Cracker.dpr", {"WARN10", "WARN12"}},
    // A routine field, property, parameter or variable called inside an
    // expression passes its arguments to the parameters of its type.
    {"procedural_call", "ProcCalls.dpr", {"WARN4", "WARN8", "WARN12"}},
    // A call among the arguments of another runs before it: what it sets
    // is set when the other reads it, on one line or several.
    {"call_argument_order", "ArgumentOrder.dpr", {"WARN3", "WARN7"}},
    // Exit(X) reads X and sets the function's result.
    {"exit_value", "ExitValue.dpr", {"WARN3", "WARN4", "WARN7", "WARN8", "WARN12", "WARN18"}},
    // Copy without a count (and of a dynamic array without an index)
    // reads what it is given.
    {"copy_without_count", "CopyTail.dpr", {"WARN12"}},
    // A repeat ... until False loop is left only by a jump: no path goes on
    // from its until.
    {"until_false", "UntilFalse.dpr", {"WARN18"}},
    // A member of a generic class used by another unit through an instance
    // of the class is used outside its unit.
    {"generic_instance_members", "UseQueues.dpr", {"WARN2"}},
    // The body of a class constructor belongs to the class constructor,
    // not to an instance constructor of the name without parameters.
    {"class_constructor_body", "ClassCtorBody.dpr", {"WARN15"}},
    // A function's nil result set anew where a test finds it still nil
    // hands back an object on every path.
    {"nil_then_created", "NilThenCreated.dpr", {"STWA5"}},
    // An index used only where a test before it in the same "and" holds
    // takes no value that the test rules out.
    {"and_guarded_index", "AndGuardedIndex.dpr", {"STWA4"}},
    // The count of a shift is not the value assigned.
    {"shift_count", "ShiftCount.dpr", {"WARN52"}},
    // Declarations and structures.
    // A bare inherited calls the ancestor's method of the same name: a
    // handler reached only that way is wired through its override.
    {"inherited_handler", "InheritedHandler.dpr", {"WARN62"}},
    // A field reached through a variable, a property or a pointer is no
    // local identifier of the routine.
    {"field_instance_scope", "FieldInstanceScope.dpr", {"REDU2", "REDU3", "REDU4"}},
    // The condition of a while or repeat loop reads its variable after
    // every turn of the body.
    {"loop_condition_read", "LoopConditionRead.dpr", {"REDU6"}},
    // A method assigned to a method pointer (a table's entry too), taken
    // with @ or passed on as a value is not called there.
    {"method_values", "MethodValues.dpr", {"REDU14"}},
    // A repeated call of a routine that may change things is no common
    // subexpression, nor is one of a unit not found or of a procedural
    // variable; a property, a typecast and a pure intrinsic are.
    {"call_subexpression", "CallSubexpression.dpr", {"REDU20"}},
    // A call between two tests of a field may change the field; a System
    // routine given only its value does not.
    {"test_after_call", "TestAfterCall.dpr", {"REDU22"}},
    // Names of members of System's types redeclare nothing of System; a
    // System routine's, type's or variable's name does, and so does a
    // destructor Destroy that hides the virtual one.
    {"system_member_names", "SystemMemberNames.dpr", {"WARN49"}},
    // A property read through its accessors, a variable handed as a var,
    // unknown or address argument since it was set, and a variable of an
    // enclosing routine read in a nested one have no constant value.
    {"not_constant", "NotConstant.dpr", {"WARN60"}},
    // Shortcuts conflict within one menu: the main menu with its sub-menus,
    // or one popup menu; the popup menus of two controls never compete.
    {"popup_shortcuts", "PopupShortcuts.dpr", {"COWA5"}},

    // Third round on real projects.
    // A true constant or a literal whose value fits the target is no bad
    // assignment; a variable, a typed constant or a constant that does not
    // fit is.
    {"fitting_constant", "FittingConstant.dpr", {"WARN52"}},
    // Sets and procedural types have sizes: a cast between them and values
    // of their size loses nothing.
    {"set_proc_sizes", "SetProcSizes.dpr", {"STWA6"}},
    // A cast to a smaller type of a value whose range is known to fit it.
    {"known_range_cast", "KnownRangeCast.dpr", {"STWA6"}},
    // An index used only where the tests before it in an "or" fail.
    {"or_guarded_index", "OrGuardedIndex.dpr", {"STWA4"}},
    // A for loop's end value is judged by its value, not by how its text
    // ends.
    {"loop_bound_value", "LoopBoundValue.dpr", {"STWA7"}},

    // Remarks and advice (third round).
    // The same text in two arms of a case, or in the then and the else
    // part of an if, is computed once on any path.
    {"exclusive_branches", "ExclusiveBranches.dpr", {"REDU20"}},
    // A plain dotted read of a field is no common subexpression.
    {"dotted_field_read", "DottedFieldRead.dpr", {"REDU20"}},
    // A pointer read through a typecast into another pointer is read there,
    // whatever is done through the other pointer later.
    {"cast_read_path", "CastReadPath.dpr", {"REDU6"}},
    // A property of a dynamic-array type without an index is no array
    // property.
    {"dyn_array_property", "DynArrayProperty.dpr", {"OPTI4"}},
    // A method the form file of a data module or a web module wires to an
    // event keeps the signature of the event.
    {"module_handler", "ModuleHandler.dpr", {"OPTI8"}},
    // An interface variable that is only written keeps its object alive to
    // the end of the routine.
    {"lifetime_guard", "LifetimeGuard.dpr", {"OPTI10"}},
    // A variable handed to a var parameter inside the condition, or set by a
    // nested routine, has no constant value.
    {"changed_elsewhere", "ChangedElsewhere.dpr", {"WARN60"}},
    // A branch that a condition known on its own never takes leaves the
    // variable's value as it was, whichever statement first asked for the
    // variable's code paths.
    {"branch_never_taken", "BranchNeverTaken.dpr", {"WARN60"}},

    // Sets and reads (third round).
    // A method pointer written through its TMethod view, or a TMethod
    // record written through a method-pointer typecast, is set; a read
    // through the same typecasts sets nothing.
    {"method_record_cast", "MethodRecordCast.dpr", {"WARN3", "WARN7", "WARN11"}},
    // A variable whose address is handed to a routine that writes through
    // it, hands it on or whose code the run does not have may be set there;
    // one only read through is not.
    {"address_argument", "AddressArgument.dpr", {"WARN3", "WARN7"}},
    // A generic method before a "." takes no call arguments: the chain's
    // methods are found, and a record with a managed field among others is
    // read by them, as a statement, as a value and on several lines.
    {"generic_method_chain", "GenericMethodChain.dpr", {"WARN3", "WARN7"}},
    // A name inside the expression a typecast written through stands for
    // (PWord(PByte(P) + N)^ := 1), or under a typecast dereferenced or to
    // a reference type before a member, keeps its value; a typecast written
    // to, whole or in part, sets its variable.
    {"write_through_cast_expression", "CastExpression.dpr", {"WARN11"}},
    // Only a name standing alone as an argument may be written by the
    // routine; one inside an argument expression is read, whether the
    // routine is known or not, on one line or several.
    {"argument_expression", "ArgumentExpression.dpr", {"WARN6", "WARN12", "REDU7"}},
    // A method named alone as an argument is a use of it, whatever the
    // parameter's type: procedural, a generic type parameter, a type not
    // known, or a parameter of a routine not known.
    {"method_argument", "MethodArgument.dpr", {"REDU1", "WARN62"}},
    // A while True loop is left only by a jump: no path goes on from the
    // end of its body.
    {"while_true", "WhileTrue.dpr", {"WARN18"}},
    // Inside with R do, a field of R hides a local or parameter of its
    // name declared before the with statement; one declared inside it is
    // the local.
    {"with_field_over_local", "WithFieldOverLocal.dpr",
     {"REDU1", "WARN3", "WARN5", "WARN7", "WARN9", "WARN46"}},

    // Overloads and visibility (third round).
    // A Pointer (ClassInfo's result, a typecast to a pointer type) goes to
    // the typed-pointer overload, not the class-reference one; a function's
    // Boolean result goes to the Boolean overload, declared first or not;
    // an open array goes to the overload taking its kind of elements.
    {"pointer_boolean_overload", "PointerBooleanOverload.dpr", {"REDU1", "WARN2"}},
    // The private fields of generic records set through the node pointer
    // of another generic record, named by a class's nested type of the
    // same name or by a typecast, are used, and not only by their record.
    {"generic_node_pointer", "GenericNodePointer.dpr", {"REDU1", "CONV30"}},
    // Only a compiler with strict visibility is told to use it.
    {"strict_visibility", "StrictVisibility.dpr", {"CONV30", "CONV31"}},
    {"strict_visibility", "StrictVisibility.dpr", {"CONV30", "CONV31"}, TCompilerVersion::D2005Win},
    {"no_strict_visibility", "NoStrictVisibility.dpr", {"CONV30", "CONV31"}, TCompilerVersion::D7},
    // The parameters of a dispinterface method, like those of an
    // interface method, hide no member.
    {"dispinterface_params", "DispinterfaceParams.dpr", {"CONV20"}},

    // Reads and writes through routines.
    // SizeOf of a var parameter reads nothing of what the caller passed.
    {"sizeof_var_arg", "SizeOfVarArg.dpr", {"WARN7"}},
    // A var argument of a routine too complex to follow may be read there.
    {"complex_var_callee", "ComplexVarCallee.dpr", {"WARN5"}},
    // A call earlier in a condition sets what its var parameter is given
    // before the operands after it are read.
    {"call_in_condition", "CallInCondition.dpr", {"WARN60"}},
    // A method called on the variable inside an argument reads the
    // variable; no routine can write it there.
    {"method_call_argument", "MethodCallArgument.dpr",
     {"WARN3", "WARN4", "WARN6", "WARN7", "WARN8"}},
    // SetLength, Delete and UniqueString keep the value they are given.
    {"out_keeps_text", "OutKeepsText.dpr", {"OPTI8"}},

    // Pointers, casts and repeated texts.
    // A field read through a variable that may be nil is one finding, for
    // the variable; the field's own write of nil is the field's.
    {"field_after_owner", "FieldAfterOwner.dpr", {"STWA5"}},
    // A cast to a smaller type of a value that its last assignment, or a
    // clamp before the loop it counts in, keeps inside the type; a cast
    // compared with its own operand tests that it fits.
    {"assigned_range_cast", "AssignedRangeCast.dpr", {"STWA6"}},
    // A text made of constants is no common subexpression, nor is the text
    // inside a loop whose operand the loop changes on every pass.
    {"constant_subexpression", "ConstantSubexpression.dpr", {"REDU20"}},

    // Calls, overloads and qualified names.
    // A comparison (>, <, <=, >=, in parentheses or not) followed by another
    // argument of a method: the method is called, and the comparison's
    // Boolean chooses the overload, whichever comes first.
    {"comparison_argument", "ComparisonArgument.dpr", {"REDU1", "REDU14"}},
    // A unit-qualified name (System.Length) is the unit's, never a member
    // of its name: not after an argument that reached a member of the
    // record that has one, nor inside a with block of that record.
    {"qualified_routine", "QualifiedRoutine.dpr", {"OPTI9"}},
    // A class named alone as an argument is a class reference: it goes to
    // the overload taking one, declared first or not.
    {"class_name_argument", "ClassNameArgument.dpr", {"REDU1"}},

    // Model and scope.
    // A constructor or destructor made for an instance of a generic class
    // has the generic class's body, whose inherited call (or its lack) is
    // judged once, on the generic class's own method: two nested aliases
    // with other arguments of the class change nothing.
    {"nested_instance_aliases", "NestedInstanceAliases.dpr", {"WARN15"}, TCompilerVersion::D12Win32,
     true},
    // A constant or type nested in a class is in scope only in the methods
    // of the class, of its descendants and of its nested types: a routine's
    // own constant or type of the name elsewhere hides nothing.
    {"nested_member_scope", "NestedMemberScope.dpr", {"CONV19"}},
    // A private or protected property that another class of the unit uses
    // through an instance is used outside its class, as a field is.
    {"property_instance_visibility", "PropertyInstanceVisibility.dpr", {"CONV30", "CONV31"}},
    // Two overrides of one name in one class are overloads also when the
    // ancestor that declares them is not found: each implementation keeps
    // its own heading's result type.
    {"unseen_overloads", "UnseenOverloads.dpr", {"WARN52"}},
};

class RealCodeFindingsTest : public ::testing::Test {
 protected:
  void TearDown() override { EXPECT_EQ(AnalysisGlobals, nullptr); }
};

TEST_F(RealCodeFindingsTest, EachFixtureGivesTheFindingsMarkedOnItsLines) {
  for (const TCase& C : kCases) {
    TRunArgs Args;
    Args.Compiler = C.Compiler;
    Args.Options.ShowImplLineNumber = C.ImplLines;
    EXPECT_TRUE(ExpectMarkedFindings(RealCodeFixture(C.Folder, C.Main), C.Checks, Args))
        << C.Folder;
  }
}

// The names findings show: a generic interface declared forward and then
// in full has its own type parameters once; an inline variable has the
// type it is declared with; a true constant has the type of its value,
// whatever its first literal.
TEST_F(RealCodeFindingsTest, FindingsNameTheElementAsDeclared) {
  struct TLinesCase {
    const char* Folder;
    const char* Main;
    const char* Check;
    std::vector<std::string> Lines;
  };
  const std::string InLoop = "Managed local variable is inlined in loop";
  const std::string NeverUsed = "Identifiers never used";
  const TLinesCase Cases[] = {
      {"generic_forward", "GenericForward.dpr", "STWA9",
       {"@1;ISet<T> = Interface;GenericForward.dpr;STWA9;Generic interface has GUID;6;2684"}},
      {"inline_string", "InlineString.dpr", "OPTI11",
       {"@3;S : UnicodeString;InlineString.dpr;OPTI11;" + InLoop + ";8;2689",
        "@3;A : AnsiString;InlineString.dpr;OPTI11;" + InLoop + ";9;2689"}},
      {"constant_value_kind", "ConstantValueKind.dpr", "REDU1",
       {"@4;Big : Signed 32-bit Integer;ConstantValueKind.dpr;REDU1;" + NeverUsed + ";5;2040",
        "@4;Small : Signed 8-bit Integer;ConstantValueKind.dpr;REDU1;" + NeverUsed + ";6;2040",
        "@4;Wide : Signed 64-bit Integer;ConstantValueKind.dpr;REDU1;" + NeverUsed + ";7;2040",
        "@4;Low : Signed 8-bit Integer;ConstantValueKind.dpr;REDU1;" + NeverUsed + ";8;2040"}},
  };
  for (const TLinesCase& C : Cases)
    EXPECT_TRUE(ExpectFindingLines(RealCodeFixture(C.Folder, C.Main), {C.Check}, C.Lines))
        << C.Folder;
}

TEST(MarkedFindings, ExpectCommentsNameTheirChecks) {
  struct TMarkCase {
    const char* Line;
    std::vector<std::string> Checks;
  };
  const TMarkCase Cases[] = {
      {"  Spare: Integer;  { expect REDU1 REDU24 }", {"REDU1", "REDU24"}},
      {"  X := Y; // expect WARN7", {"WARN7"}},
      {"  A, B: Integer; (* expect REDU1, REDU1 *)", {"REDU1", "REDU1"}},
      {"  S := 'we expect WARN7 here';", {}},
      {"  { nothing expected }", {}},
  };
  for (const TMarkCase& C : Cases) EXPECT_EQ(ChecksMarkedOn(C.Line), C.Checks) << C.Line;
}

}  // namespace
}  // namespace korvane::testing
