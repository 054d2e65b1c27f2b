/*
 * Answers whether a library routine writes into the argument at a given position, from tables of
 * routine names built into the code. Registration interns the names in a string table and stores,
 * under each key, the declaring unit and two 16-bit masks in the run's map. A query goes from the
 * routine's name key to that entry, compares the unit and tests one bit. The map is the shared
 * state: it must be filled before the queries, with keys from the same string table the routines'
 * names use. Without a map, table lookups find nothing.
 */
#include "engine/parser/ApiBufferRoutines.h"

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/StringTable.h"
#include "engine/core/Utf16.h"
#include "engine/parser/ParserRun.h"
#include "engine/symbols/Element.h"
#include "engine/symbols/Predefined.h"
#include "engine/symbols/Subprograms.h"

namespace korvane {

namespace {

// The unit that declares a table entry's routine.
enum class TApiUnit : std::uint8_t {
  // The values start at 0 and index kUnitNames, so both lists must keep the same order: auWindows
  // is 0 and reads "Windows", auFileCtrl is 6 and reads "FileCtrl". A new unit needs its name at
  // the matching place there.
  auWindows,
  auSHFolder,
  auShlObj,
  auShLwApi,
  auSysUtils,
  auTlHelp32,
  auFileCtrl,
};

// Unit names as compared with a routine's module name without unit scope.
constexpr std::string_view kUnitNames[] = {"Windows",  "SHFolder", "ShlObj",  "ShLwApi",
                                           "SysUtils", "TlHelp32", "FileCtrl"};

using TApiEntry = TApiBufferEntry;

// The unit number an entry keeps.
constexpr std::uint8_t UnitNumber(TApiUnit Unit) { return static_cast<std::uint8_t>(Unit); }

// The highest argument position the table knows.
constexpr std::int32_t kMaxPosition = 15;

// --- The Windows unit, by argument position ---------------------------------
// Each list holds the routines that fill the argument at that position; a
// routine that fills several arguments is listed under each. Positions 12
// and above 15 have no list.

constexpr std::string_view kWinPos0[] = {
    "movememory", "copymemory", "fillmemory", "zeromemory", "initializeprocthreadattributelist",
    "getcurrentthreadstacklimits", "createumscompletionlist", "createumsthreadcontext",
    "initializethreadpoolenvironment", "waitfordebugevent", "initializecriticalsection",
    "initializecriticalsectionex", "initializecriticalsectionandspincount", "initializesrwlock",
    "getsystemtime", "getsystemtimeasfiletime", "getlocaltime", "getsystemregistryquota",
    "getsystemtimes", "getnativesysteminfo", "getsysteminfo", "getcurrentprocessornumberex",
    "gettimezoneinformation", "getdynamictimezoneinformation", "getsystemtimeadjustment",
    "queryunbiasedinterrupttime", "createpipe", "lstrcpy", "lstrcpya", "lstrcpyw",
    "createtimerqueuetimer", "initonceinitialize", "initializesynchronizationbarrier",
    "getmemoryerrorhandlingcapabilities", "getphysicallyinstalledsystemmemory",
    "getprocessshutdownparameters", "getstartupinfo", "getstartupinfoa", "getstartupinfow",
    "getprivateprofilesectionnames", "getprivateprofilesectionnamesa",
    "getprivateprofilesectionnamesw", "getsystemdirectory", "getsystemdirectorya",
    "getsystemdirectoryw", "getwindowsdirectory", "getwindowsdirectorya", "getwindowsdirectoryw",
    "findfirstvolume", "findfirstvolumea", "findfirstvolumew", "initializesid", "initializeacl",
    "initializesecuritydescriptor", "allocatelocallyuniqueid", "getcomputername",
    "getcomputernamea", "getcomputernamew", "getusername", "getusernamea", "getusernamew",
    "getcurrenthwprofile", "getcurrenthwprofilea", "getcurrenthwprofilew",
    "queryperformancecounter", "queryperformancefrequency", "getsystempowerstatus", "wvsprintf",
    "wvsprintfa", "wvsprintfw", "wsprintf", "wsprintfa", "wsprintfw", "getmessage", "getmessagea",
    "getmessagew", "peekmessage", "peekmessagea", "peekmessagew", "getupdatedclipboardformats",
    "getkeyboardstate", "getlastinputinfo", "getcursorpos", "getphysicalcursorpos", "getclipcursor",
    "getcaretpos", "setrect", "setrectempty", "copyrect", "intersectrect", "unionrect",
    "subtractrect", "getcursorinfo", "getuserdefaultlocalename", "getsystemdefaultlocalename",
    "getconsolealiases", "getconsolealiasesa", "getconsolealiasesw", "getconsolealiasexes",
    "getconsolealiasexesa", "getconsolealiasexesw", "getfileversioninfosize",
    "getfileversioninfosizea", "getfileversioninfosizew", "wnetgetlasterror", "wnetgetlasterrora",
    "wnetgetlasterrorw", "getlogicalprocessorinformation", "getnumahighestnodenumber"
};

// Positions count from 0, so this list means the second argument. ReadFile stands here for its
// buffer and again under position 3 for the count of bytes read; its mask becomes 2 + 8 = 10. The
// names are lower case because the parser lowers a token's text before interning it, and a name in
// mixed case would get a key that no parsed name has.
constexpr std::string_view kWinPos1[] = {
    "virtualquery", "getbinarytype", "getbinarytypea", "getbinarytypew", "getshortpathname",
    "getshortpathnamea", "getshortpathnamew", "getlongpathname", "getlongpathnamea",
    "getlongpathnamew", "getlongpathnametransacted", "getlongpathnametransacteda",
    "getlongpathnametransactedw", "getprocessaffinitymask", "getprocessiocounters",
    "getprocesshandlecount", "getprocesstimes", "getprocessworkingsetsize",
    "getprocessworkingsetsizeex", "getexitcodeprocess", "queryprocessaffinityupdatemode",
    "queryprocesscycletime", "getprocesspriorityboost", "getthreadgroupaffinity",
    "getthreadpriorityboost", "getthreadtimes", "getexitcodethread", "getcurrentthreadstacklimits",
    "getqueuedcompletionstatus", "getqueuedcompletionstatusex", "querythreadpoolstackinformation",
    "setthreaderrormode", "getthreadcontext", "wow64getthreadcontext", "getfileinformationbyhandle",
    "getfilesize", "getfilesizeex", "readfile", "getfiletime", "gethandleinformation",
    "clearcommerror", "getcommconfig", "getcommmask", "getcommproperties", "getcommmodemstatus",
    "getcommtimeouts", "waitcommevent", "getsystemtimes", "getprocessorsystemcycletime",
    "queryidleprocessorcycletime", "systemtimetofiletime", "filetimetolocalfiletime",
    "localfiletimetofiletime", "filetimetosystemtime", "filetimetodosdatetime",
    "getsystemtimeadjustment", "createpipe", "getnamedpipeinfo", "peeknamedpipe", "getmailslotinfo",
    "openfile", "_lread", "readfileex", "backupread", "getlogicaldrivestrings",
    "getlogicaldrivestringsa", "getlogicaldrivestringsw", "getmodulefilename", "getmodulefilenamea",
    "getmodulefilenamew", "getprocessshutdownparameters", "getenvironmentvariable",
    "getenvironmentvariablea", "getenvironmentvariablew", "expandenvironmentstrings",
    "expandenvironmentstringsa", "expandenvironmentstringsw", "globalgetatomname",
    "globalgetatomnamea", "globalgetatomnamew", "getatomname", "getatomnamea", "getatomnamew",
    "getprofilesection", "getprofilesectiona", "getprofilesectionw", "getprivateprofilesection",
    "getprivateprofilesectiona", "getprivateprofilesectionw", "gettemppath", "gettemppatha",
    "gettemppathw", "getcurrentdirectory", "getcurrentdirectorya", "getcurrentdirectoryw",
    "getdlldirectory", "getdlldirectorya", "getdlldirectoryw", "getdiskfreespace",
    "getdiskfreespacea", "getdiskfreespacew", "getdiskfreespaceex", "getdiskfreespaceexa",
    "getdiskfreespaceexw", "querydosdevice", "querydosdevicea", "querydosdevicew",
    "getcompressedfilesize", "getcompressedfilesizea", "getcompressedfilesizew",
    "getcompressedfilesizetransacted", "getcompressedfilesizetransacteda",
    "getcompressedfilesizetransactedw", "checknamelegaldos8dot3", "checknamelegaldos8dot3a",
    "checknamelegaldos8dot3w", "findfirstfile", "findfirstfilea", "findfirstfilew", "findnextfile",
    "findnextfilea", "findnextfilew", "getnamedpipehandlestate", "getnamedpipehandlestatea",
    "getnamedpipehandlestatew", "getvolumeinformation", "getvolumeinformationa",
    "getvolumeinformationw", "getvolumepathname", "getvolumepathnamea", "getvolumepathnamew",
    "getvolumepathnamesforvolumename", "getvolumepathnamesforvolumenamea",
    "getvolumepathnamesforvolumenamew", "getvolumenameforvolumemountpoint",
    "getvolumenameforvolumemountpointa", "getvolumenameforvolumemountpointw", "findnextvolume",
    "findnextvolumea", "findnextvolumew", "findfirstvolumemountpoint", "findfirstvolumemountpointa",
    "findfirstvolumemountpointw", "findnextvolumemountpoint", "findnextvolumemountpointa",
    "findnextvolumemountpointw", "getnamedpipeclientcomputername",
    "getnamedpipeclientcomputernamea", "getnamedpipeclientcomputernamew",
    "getfinalpathnamebyhandle", "getfinalpathnamebyhandlea", "getfinalpathnamebyhandlew",
    "getnumberofeventlogrecords", "getoldesteventlogrecord", "copysid", "convertsidtostringsid",
    "convertsidtostringsida", "convertsidtostringsidw", "convertstringsidtosid",
    "convertstringsidtosida", "convertstringsidtosidw", "getaclinformation", "findfirstfreeace",
    "getsecuritydescriptorcontrol", "getsecuritydescriptordacl", "getsecuritydescriptorsacl",
    "getsecuritydescriptorowner", "getsecuritydescriptorgroup", "makeselfrelativesd",
    "makeabsolutesd", "readdirectorychanges", "readdirectorychangesw", "buildcommdcb",
    "buildcommdcba", "buildcommdcbw", "buildcommdcbandtimeouts", "buildcommdcbandtimeoutsa",
    "buildcommdcbandtimeoutsw", "getdefaultcommconfig", "getdefaultcommconfiga",
    "getdefaultcommconfigw", "getcomputernameex", "getcomputernameexa", "getcomputernameexw",
    "getusernameex", "getusernameexa", "getusernameexw", "getcomputerobjectname",
    "getcomputerobjectnamea", "getcomputerobjectnamew", "getaspectratiofilterex",
    "getbitmapdimensionex", "getboundsrect", "getbrushorgex", "getclipbox", "getcurrentpositionex",
    "getclipboardformatname", "getclipboardformatnamea", "getclipboardformatnamew", "chartooem",
    "chartooema", "chartooemw", "oemtochar", "oemtochara", "oemtocharw", "chartooembuff",
    "chartooembuffa", "chartooembuffw", "oemtocharbuff", "oemtocharbuffa", "oemtocharbuffw",
    "ansitooem", "oemtoansi", "ansitooembuff", "oemtoansibuff", "getkeynametext", "getkeynametexta",
    "getkeynametextw", "istouchwindow", "getpointertype", "getpointercursorid", "getpointerinfo",
    "copyacceleratortable", "copyacceleratortablea", "copyacceleratortablew", "beginpaint",
    "getupdaterect", "getwindowtext", "getwindowtexta", "getwindowtextw", "getclientrect",
    "getwindowrect", "getclassname", "getclassnamea", "getclassnamew", "getwindowthreadprocessid",
    "geticoninfo", "geticoninfoex", "geticoninfoexa", "geticoninfoexw", "dlgdirselectex",
    "dlgdirselectexa", "dlgdirselectexw", "dlgdirselectcomboboxex", "dlgdirselectcomboboxexa",
    "dlgdirselectcomboboxexw", "getwindowmodulefilename", "getwindowmodulefilenamea",
    "getwindowmodulefilenamew", "getwindowinfo", "gettitlebarinfo", "getcomboboxinfo",
    "realgetwindowclass", "realgetwindowclassa", "realgetwindowclassw", "getcpinfo",
    "lcidtolocalename", "getconsolealias", "getconsolealiasa", "getconsolealiasw",
    "verlanguagename", "verlanguagenamea", "verlanguagenamew", "wnetgetconnection",
    "wnetgetconnectiona", "wnetgetconnectionw", "wnetgetresourceparent", "wnetgetresourceparenta",
    "wnetgetresourceparentw", "wnetgetuser", "wnetgetusera", "wnetgetuserw", "wnetgetprovidername",
    "wnetgetprovidernamea", "wnetgetprovidernamew", "wnetgetnetworkinformation",
    "wnetgetnetworkinformationa", "wnetgetnetworkinformationw", "wnetgetlasterror",
    "wnetgetlasterrora", "wnetgetlasterrorw", "multinetgetconnectionperformance",
    "multinetgetconnectionperformancea", "multinetgetconnectionperformancew", "getgestureinfo",
    "activateactctx", "iswow64process", "getlogicalprocessorinformation",
    "getlogicalprocessorinformationex", "getnumanodenumberfromhandle", "getnumaprocessornode",
    "getnumaprocessornodeex", "getnumanodeprocessormask", "getnumaavailablememorynode",
    "getnumaavailablememorynodeex", "getnumaproximitynodeex"
};

// The plain name and its A and W forms are separate entries, since a lookup matches the whole name
// and strips no suffix. GetDiskFreeSpaceEx is listed under 1, 2 and 3 for its three results, which
// gives the mask 2 + 4 + 8 = 14.
constexpr std::string_view kWinPos2[] = {
    "virtualqueryex", "queryinformationjobobject", "getprocessaffinitymask",
    "getprocessgroupaffinity", "getprocessinformation", "getprocessmitigationpolicy",
    "getprocesstimes", "getprocessworkingsetsize", "getprocessworkingsetsizeex", "isprocessinjob",
    "allocateuserphysicalpages", "allocateuserphysicalpagesnuma", "setthreadidealprocessorex",
    "setthreadgroupaffinity", "getthreadtimes", "getoverlappedresult", "getoverlappedresultex",
    "getqueuedcompletionstatus", "dequeueumscompletionlistitems", "queryumsthreadinformation",
    "readprocessmemory", "releasesemaphore", "setfilepointerex", "getfiletime", "clearcommerror",
    "gettapeposition", "gettapeparameters", "getsystemtimes", "queryidleprocessorcycletimeex",
    "gettimezoneinformationforyear", "filetimetodosdatetime", "dosdatetimetofiletime",
    "getsystemtimeadjustment", "getnamedpipeinfo", "getmailslotinfo", "initoncebegininitialize",
    "getprivateprofilestruct", "getprivateprofilestructa", "getprivateprofilestructw",
    "getdiskfreespace", "getdiskfreespacea", "getdiskfreespacew", "getdiskfreespaceex",
    "getdiskfreespaceexa", "getdiskfreespaceexw", "getfullpathname", "getfullpathnamea",
    "getfullpathnamew", "getfullpathnametransacted", "getfullpathnametransacteda",
    "getfullpathnametransactedw", "getfileattributesex", "getfileattributesexa",
    "getfileattributesexw", "getfileattributestransacted", "getfileattributestransacteda",
    "getfileattributestransactedw", "findfirstfiletransacted", "findfirstfiletransacteda",
    "findfirstfiletransactedw", "findfirstfileex", "findfirstfileexa", "findfirstfileexw",
    "getnamedpipehandlestate", "getnamedpipehandlestatea", "getnamedpipehandlestatew",
    "duplicatetoken", "getkernelobjectsecurity", "openprocesstoken", "gettokeninformation",
    "privilegecheck", "getace", "getsecuritydescriptorcontrol", "getsecuritydescriptordacl",
    "getsecuritydescriptorsacl", "getsecuritydescriptorowner", "getsecuritydescriptorgroup",
    "createprivateobjectsecurity", "converttoautoinheritprivateobjectsecurity",
    "createprivateobjectsecurityex", "getprivateobjectsecurity", "getfilesecurity",
    "getfilesecuritya", "getfilesecurityw", "lookupaccountsid", "lookupaccountsida",
    "lookupaccountsidw", "lookupaccountname", "lookupaccountnamea", "lookupaccountnamew",
    "lookupprivilegevalue", "lookupprivilegevaluea", "lookupprivilegevaluew", "lookupprivilegename",
    "lookupprivilegenamea", "lookupprivilegenamew", "lookupprivilegedisplayname",
    "lookupprivilegedisplaynamea", "lookupprivilegedisplaynamew", "buildcommdcbandtimeouts",
    "buildcommdcbandtimeoutsa", "buildcommdcbandtimeoutsw", "getbitmapbits", "getmetafilebitsex",
    "getoutlinetextmetrics", "getoutlinetextmetricsa", "getoutlinetextmetricsw", "geticmprofile",
    "geticmprofilea", "geticmprofilew", "getuserobjectinformation", "getuserobjectinformationa",
    "getuserobjectinformationw", "getclassinfo", "getclassinfoa", "getclassinfow", "getclassinfoex",
    "getclassinfoexa", "getclassinfoexw", "getdlgitemint", "getdlgitemtext", "getdlgitemtexta",
    "getdlgitemtextw", "getupdatedclipboardformats", "gettouchinputinfo", "getmenustring",
    "getmenustringa", "getmenustringw", "getscrollrange", "loadstring", "loadstringa",
    "loadstringw", "getscrollbarinfo", "getcpinfoex", "getcpinfoexa", "getcpinfoexw",
    "getlocaleinfo", "getlocaleinfoa", "getlocaleinfow", "getgeoinfo", "getgeoinfoa", "getgeoinfow",
    "getuilanguageinfo", "getlocaleinfoex", "resolvelocalename", "verqueryvalue", "verqueryvaluea",
    "verqueryvaluew", "wnetenumresource", "wnetenumresourcea", "wnetenumresourcew",
    "wnetgetuniversalname", "wnetgetuniversalnamea", "wnetgetuniversalnamew", "wnetgetuser",
    "wnetgetusera", "wnetgetuserw", "wnetgetprovidername", "wnetgetprovidernamea",
    "wnetgetprovidernamew", "unpackddelparam", "getgestureextraargs"
};

// VerQueryValue is listed under 2 for the returned pointer and here for the length, so its mask is
// 4 + 8 = 12. The length argument has a mark as well, through kMarkPos3.
constexpr std::string_view kWinPos3[] = {
    "virtualprotect", "getprocesstimes", "getprocessworkingsetsizeex", "getthreadtimes",
    "getqueuedcompletionstatusex", "writefile", "readfile", "getfiletime", "duplicatehandle",
    "gettapeposition", "gettapeparameters", "getnamedpipeinfo", "peeknamedpipe",
    "transactnamedpipe", "getmailslotinfo", "backupread", "backupseek", "backupwrite",
    "initoncebegininitialize", "getprofilestring", "getprofilestringa", "getprofilestringw",
    "getprivateprofilestring", "getprivateprofilestringa", "getprivateprofilestringw",
    "gettempfilename", "gettempfilenamea", "gettempfilenamew", "getdiskfreespace",
    "getdiskfreespacea", "getdiskfreespacew", "getdiskfreespaceex", "getdiskfreespaceexa",
    "getdiskfreespaceexw", "getfullpathname", "getfullpathnamea", "getfullpathnamew",
    "getfullpathnametransacted", "getfullpathnametransacteda", "getfullpathnametransactedw",
    "checknamelegaldos8dot3", "checknamelegaldos8dot3a", "checknamelegaldos8dot3w",
    "getnamedpipehandlestate", "getnamedpipehandlestatea", "getnamedpipehandlestatew",
    "callnamedpipe", "callnamedpipea", "callnamedpipew", "getvolumeinformation",
    "getvolumeinformationa", "getvolumeinformationw", "getvolumepathnamesforvolumename",
    "getvolumepathnamesforvolumenamea", "getvolumepathnamesforvolumenamew", "readeventlog",
    "readeventloga", "readeventlogw", "openthreadtoken", "getsecuritydescriptordacl",
    "getsecuritydescriptorsacl", "makeabsolutesd", "translatename", "translatenamea",
    "translatenamew", "getcharwidth", "getcharwidtha", "getcharwidthw", "getcharwidth32",
    "getcharwidth32a", "getcharwidth32w", "getcharwidthfloat", "getcharwidthfloata",
    "getcharwidthfloatw", "getcharabcwidths", "getcharabcwidthsa", "getcharabcwidthsw",
    "getcharabcwidthsfloat", "getcharabcwidthsfloata", "getcharabcwidthsfloatw", "getfontdata",
    "getpaletteentries", "getscrollrange", "getmenubarinfo", "getalttabinfo", "getalttabinfoa",
    "getalttabinfow", "getcalendarinfo", "getcalendarinfoa", "getcalendarinfow", "getstringtypea",
    "getstringtypew", "foldstring", "foldstringa", "foldstringw", "normalizestring", "idntoascii",
    "idntonameprepunicode", "idntounicode", "getfileversioninfo", "getfileversioninfoa",
    "getfileversioninfow", "verqueryvalue", "verqueryvaluea", "verqueryvaluew", "wnetgetlasterror",
    "wnetgetlasterrora", "wnetgetlasterrorw", "unpackddelparam"
};

// WideCharToMultiByte appears here for the output string and under 7 for the flag that tells
// whether the default character was used: 16 + 128 = 144. MultiByteToWideChar has no such flag and
// keeps the mask 16.
constexpr std::string_view kWinPos4[] = {
    "virtualprotectex", "queryinformationjobobject", "getprocesstimes", "getthreadtimes",
    "queryumsthreadinformation", "readprocessmemory", "writeprocessmemory", "deviceiocontrol",
    "gettapeposition", "getproductinfo", "formatmessage", "formatmessagea", "formatmessagew",
    "getnamedpipeinfo", "peeknamedpipe", "getmailslotinfo", "backupseek", "getdiskfreespace",
    "getdiskfreespacea", "getdiskfreespacew", "checknamelegaldos8dot3", "checknamelegaldos8dot3a",
    "checknamelegaldos8dot3w", "searchpath", "searchpatha", "searchpathw",
    "getnamedpipehandlestate", "getnamedpipehandlestatea", "getnamedpipehandlestatew",
    "getvolumeinformation", "getvolumeinformationa", "getvolumeinformationw",
    "getkernelobjectsecurity", "accesscheck", "gettokeninformation", "adjusttokenprivileges",
    "adjusttokengroups", "getfilesecurity", "getfilesecuritya", "getfilesecurityw",
    "lookupaccountsid", "lookupaccountsida", "lookupaccountsidw", "lookupaccountname",
    "lookupaccountnamea", "lookupaccountnamew", "lookupprivilegedisplayname",
    "lookupprivilegedisplaynamea", "lookupprivilegedisplaynamew", "getdibits",
    "getcharacterplacement", "getcharacterplacementa", "getcharacterplacementw",
    "getuserobjectsecurity", "getuserobjectinformation", "getuserobjectinformationa",
    "getuserobjectinformationw", "calculatepopupwindowposition", "multibytetowidechar",
    "widechartomultibyte", "lcmapstring", "lcmapstringa", "lcmapstringw", "gettimeformat",
    "gettimeformata", "gettimeformatw", "getdateformat", "getdateformata", "getdateformatw",
    "getnumberformat", "getnumberformata", "getnumberformatw", "getcurrencyformat",
    "getcurrencyformata", "getcurrencyformatw", "getuilanguageinfo", "getstringtypeex",
    "getstringtypeexa", "getstringtypeexw", "wnetopenenum", "wnetopenenuma", "wnetopenenumw",
    "getgestureconfig", "findactctxsectionstring", "findactctxsectionstringa",
    "findactctxsectionstringw", "findactctxsectionguid", "queryactctxw"
};

// PeekNamedPipe shows how a gap arises: its buffer is argument 1, the buffer's size 2 is input,
// and 3, 4 and 5 receive counts, which makes 2 + 8 + 16 + 32 = 58.
constexpr std::string_view kWinPos5[] = {
    "createthread", "peeknamedpipe", "transactnamedpipe", "searchpath", "searchpatha",
    "searchpathw", "getnamedpipehandlestate", "getnamedpipehandlestatea",
    "getnamedpipehandlestatew", "callnamedpipe", "callnamedpipea", "callnamedpipew",
    "getvolumeinformation", "getvolumeinformationa", "getvolumeinformationw", "readeventlog",
    "readeventloga", "readeventlogw", "adjusttokenprivileges", "adjusttokengroups",
    "makeabsolutesd", "readdirectorychanges", "readdirectorychangesw", "logonuser", "logonusera",
    "logonuserw", "duplicatetokenex", "getglyphoutline", "getglyphoutlinea", "getglyphoutlinew",
    "broadcastsystemmessageex", "broadcastsystemmessageexa", "broadcastsystemmessageexw",
    "getcalendarinfo", "getcalendarinfoa", "getcalendarinfow", "getdurationformat",
    "wnetuseconnection", "wnetuseconnectiona", "wnetuseconnectionw"
};

// GetVolumeInformation ends here with its file system name. Its other results are under 1, 3, 4
// and 5, while argument 2 is a size passed in, so the mask is 2 + 8 + 16 + 32 + 64 = 122.
constexpr std::string_view kWinPos6[] = {
    "createremotethread", "backupread", "backupwrite", "getvolumeinformation",
    "getvolumeinformationa", "getvolumeinformationw", "readeventlog", "readeventloga",
    "readeventlogw", "accesscheck", "accesscheckbytyperesultlist", "lookupaccountsid",
    "lookupaccountsida", "lookupaccountsidw", "lookupaccountname", "lookupaccountnamea",
    "lookupaccountnamew", "sendmessagetimeout", "sendmessagetimeouta", "sendmessagetimeoutw",
    "scrolldc", "scrollwindowex", "queryactctxw"
};

// CreateRemoteThreadEx takes an attribute list ahead of the thread id, so the id is at 7 here and
// at 6 for CreateRemoteThread. A variant of a routine needs its own count of arguments, not a copy
// of its sibling's place.
constexpr std::string_view kWinPos7[] = {
    "createremotethreadex", "accesscheck", "accesscheckbytype", "accesscheckbytyperesultlist",
    "makeabsolutesd", "widechartomultibyte", "wnetuseconnection", "wnetuseconnectiona",
    "wnetuseconnectionw"
};

// These three names recur under 9 and 10: granted access, access status and the flag for the audit
// on close. The mask is 256 + 512 + 1024 = 1792.
constexpr std::string_view kWinPos8[] = {
    "accesscheckandauditalarm", "accesscheckandauditalarma", "accesscheckandauditalarmw"
};

// MakeAbsoluteSD alternates buffers and their sizes, so its buffers fall on the odd positions 1,
// 3, 5, 7 and 9, giving 2 + 8 + 32 + 128 + 512 = 682. The sizes between them are not listed.
constexpr std::string_view kWinPos9[] = {
    "createprocess", "createprocessa", "createprocessw", "accesscheckbytype",
    "accesscheckbytyperesultlist", "accesscheckandauditalarm", "accesscheckandauditalarma",
    "accesscheckandauditalarmw", "makeabsolutesd"
};

// CreateProcessAsUser takes a token before the arguments of CreateProcess, which moves the process
// information from 9 to 10.
constexpr std::string_view kWinPos10[] = {
    "accesscheckbytype", "accesscheckbytyperesultlist", "accesscheckandauditalarm",
    "accesscheckandauditalarma", "accesscheckandauditalarmw", "allocateandinitializesid",
    "createprocessasuser", "createprocessasusera", "createprocessasuserw"
};

// The one result listed for this routine is its last argument, the flag for the audit on close.
constexpr std::string_view kWinPos11[] = {
    "objectopenauditalarm", "objectopenauditalarma", "objectopenauditalarmw"
};

// The list number is the argument position itself; no list stands for 12, so this one follows 11
// and its bit is 1 << 13 = 8192.
constexpr std::string_view kWinPos13[] = {
    "accesscheckbytypeandauditalarm", "accesscheckbytypeandauditalarma",
    "accesscheckbytypeandauditalarmw", "accesscheckbytyperesultlistandauditalarm",
    "accesscheckbytyperesultlistandauditalarma", "accesscheckbytyperesultlistandauditalarmw"
};

// The same six names as under 13: there the granted access is meant, here the access status that
// follows it.
constexpr std::string_view kWinPos14[] = {
    "accesscheckbytypeandauditalarm", "accesscheckbytypeandauditalarma",
    "accesscheckbytypeandauditalarmw", "accesscheckbytyperesultlistandauditalarm",
    "accesscheckbytyperesultlistandauditalarma", "accesscheckbytyperesultlistandauditalarmw"
};

// Bit 15 is the highest a 16-bit mask can hold. AccessCheckByTypeAndAuditAlarm has 13, 14 and 15
// set, 8192 + 16384 + 32768 = 57344. A position above this would need wider masks in the entry, in
// the casts of the registration and in HasBit, and a higher kMaxPosition.
constexpr std::string_view kWinPos15[] = {
    "accesscheckbytypeandauditalarm", "accesscheckbytypeandauditalarma",
    "accesscheckbytypeandauditalarmw"
};

struct TPositionList {
  // Zero-based, and used as a shift count, so it must stay between 0 and 15.
  std::int32_t Position;
  // A view of one of the constant arrays above, which live as long as the program; nothing is
  // copied.
  std::span<const std::string_view> Names;
};

// Registration walks this array, so a name list takes effect once it has a row here. The position
// is written out and not taken from the row's index: the row after 11 is 13, and counting rows
// would give 12.
constexpr TPositionList kWindowsPositions[] = {
    {0, kWinPos0},   {1, kWinPos1},   {2, kWinPos2},   {3, kWinPos3},   {4, kWinPos4},
    {5, kWinPos5},   {6, kWinPos6},   {7, kWinPos7},   {8, kWinPos8},   {9, kWinPos9},
    {10, kWinPos10}, {11, kWinPos11}, {13, kWinPos13}, {14, kWinPos14}, {15, kWinPos15},
};

// Routines whose buffer arguments carry a second mark: the size argument
// of the name and user-name queries and the rectangle and format arguments
// of DrawText (the answer there is false), the value-length argument of
// VerQueryValue (the answer there is true). DrawText fills nothing and is
// in the table for its marks alone.
struct TMarkList {
  // The argument that gets the mark, zero-based like the positions and likewise limited to 15.
  // Marks go into a mask of their own, so they never turn an argument into a written one.
  std::int32_t Position;
  std::span<const std::string_view> Names;
};

// GetComputerName is in kWinPos0 for its buffer and here for the size. Asked about argument 0, the
// query returns true with no mark; asked about argument 1, it returns false with the mark set.
constexpr std::string_view kMarkPos1[] = {
    "getcomputername", "getcomputernamea", "getcomputernamew", "getusername", "getusernamea",
    "getusernamew",    "drawtext",         "drawtexta",        "drawtextw"};
// The Ex forms begin with an argument for the kind of name, so buffer and size each lie one place
// later than in the plain forms: 1 and 2 in place of 0 and 1.
constexpr std::string_view kMarkPos2[] = {"getcomputernameex", "getcomputernameexa",
                                          "getcomputernameexw", "getusernameex",
                                          "getusernameexa",    "getusernameexw"};
// The DrawText names are in kMarkPos1 too, so their marks are 2 + 8 = 10 while their positions
// stay 0. For VerQueryValue bit 3 is set in both masks, so the answer and the mark are both true
// there.
constexpr std::string_view kMarkPos3[] = {"drawtext",      "drawtexta",      "drawtextw",
                                          "verqueryvalue", "verqueryvaluea", "verqueryvaluew"};

// Rows for RegisterWindowsNames alone. The other units have no such list, which is why a query
// about their routines leaves the mark false.
constexpr TMarkList kWindowsMarks[] = {{1, kMarkPos1}, {2, kMarkPos2}, {3, kMarkPos3}};

// --- The other units ------------------------------------------------------------

struct TUnitList {
  // Ends up in the entry and is compared with the routine's own module, so a routine of the same
  // name from another unit does not match.
  TApiUnit Unit;
  // One position holds for all names of the row. A routine that fills two arguments would need a
  // second row, whose bit AddEntry adds to the first.
  std::int32_t Position;
  std::span<const std::string_view> Names;
};

// The canonical path is written to the first argument, the source path is the second.
constexpr std::string_view kShLwApi[] = {"pathcanonicalize", "pathcanonicalizea",
                                         "pathcanonicalizew"};
// Run-time library routines, whose destination buffer comes first. They have no A and W forms to
// list.
constexpr std::string_view kSysUtils[] = {"floattotext", "floattotextfmt", "strcat",
                                          "strcopy",     "strecopy",       "strlcat",
                                          "strlcopy",    "strpcopy",       "strplcopy"};
// Listed for its third argument, the directory it hands back. The lookup goes by name and not by
// signature, so overloads of this name in the unit share the answer.
constexpr std::string_view kFileCtrl[] = {"selectdirectory"};
// Window, folder id, token and flags come before the path buffer, hence position 4.
constexpr std::string_view kSHFolder[] = {"shgetfolderpath", "shgetfolderpatha",
                                          "shgetfolderpathw"};
// Here just the window precedes the path buffer, so it is position 1 and not 4 as for
// SHGetFolderPath.
constexpr std::string_view kShlObj[] = {"shgetspecialfolderpath", "shgetspecialfolderpatha",
                                        "shgetspecialfolderpathw"};
// Argument 0 is the snapshot handle; argument 1 is the record that receives the next item.
constexpr std::string_view kTlHelp32[] = {"heap32listnext", "process32next",  "process32nexta",
                                          "process32nextw", "thread32next",   "module32next",
                                          "module32nexta",  "module32nextw"};

// In registration order.
constexpr TUnitList kOtherUnits[] = {
    {TApiUnit::auShLwApi, 0, kShLwApi},   {TApiUnit::auSysUtils, 0, kSysUtils},
    {TApiUnit::auFileCtrl, 2, kFileCtrl}, {TApiUnit::auSHFolder, 4, kSHFolder},
    {TApiUnit::auShlObj, 1, kShlObj},     {TApiUnit::auTlHelp32, 1, kTlHelp32},
};

// --- The keys of the run ----------------------------------------------------------

// Interns Name into Table and gives its key the bits Positions and Marks
// among the run's routines (Entries; nil between runs, when only the name
// is interned), as a routine of Unit.
void AddEntry(TApiBufferRoutineMap* Entries, TStringTable& Table, std::string_view Name,
              TApiUnit Unit, std::uint16_t Positions, std::uint16_t Marks) {
  // Interning comes before the test for a map, so the name gets its key even when there is no
  // entry to fill.
  const std::int32_t Key = Table.AddString(Name);
  if (!Entries) return;
  // The subscript creates the entry when the key is new and finds it again on later calls, which
  // is how several lists build up one entry.
  TApiEntry& E = (*Entries)[Key];
  // The unit is overwritten while the masks below are merged. A name listed for two units would
  // keep the later unit with the bits of both, so a name should stay within one unit's lists.
  E.Unit = UnitNumber(Unit);
  // ReadFile arrives twice, first with 1 << 1 = 2 and later with 1 << 3 = 8; or-ing gives 10,
  // where a plain assignment would lose the buffer and keep 8.
  E.Positions |= Positions;
  E.Marks |= Marks;
}

// Two passes over the constant lists, each filling one mask and passing 0 for the other so that
// nothing set before is disturbed. DrawText is met in the second pass alone, which then creates
// its entry.
void RegisterWindowsNames(TApiBufferRoutineMap* Entries, TStringTable& Table) {
  for (const TPositionList& L : kWindowsPositions)
    for (std::string_view Name : L.Names)
      AddEntry(Entries, Table, Name, TApiUnit::auWindows,
               static_cast<std::uint16_t>(1u << L.Position), 0);
  for (const TMarkList& L : kWindowsMarks)
    for (std::string_view Name : L.Names)
      AddEntry(Entries, Table, Name, TApiUnit::auWindows, 0,
               static_cast<std::uint16_t>(1u << L.Position));
}

// The entry of Routine's name in the run; nil when the name is not in the
// table, and between runs.
const TApiEntry* FindEntry(const TAbsElement* Routine) {
  // The map is fetched from the run on each call and not kept, so the answer always belongs to the
  // run that is active now.
  const TApiBufferRoutineMap* Map = RunApiBufferRoutines();
  if (!Routine || !Map) return nullptr;
  // The result points into the map. It must not be kept across a new registration or a clear, both
  // of which drop the entries.
  const auto It = Map->find(Routine->NameKey());
  return It == Map->end() ? nullptr : &It->second;
}

// The range is tested before the shift, because shifting by a negative count or by the full width
// of the type is undefined. With Bits 10, position 3 gives 10 >> 3 = 1 and true, position 2 gives
// 10 >> 2 = 2, whose lowest bit is 0, and false. Arguments past 15 answer false.
bool HasBit(std::uint16_t Bits, std::int32_t Position) {
  return Position >= 0 && Position <= kMaxPosition && ((Bits >> Position) & 1u) != 0;
}

}  // namespace

// Starts a fresh table holding the Windows unit alone. Called after the full registration, it
// drops the entries of the other units.
void RegisterWindowsApiBufferRoutineNames(TStringTable& Table) {
  TApiBufferRoutineMap* Entries = RunApiBufferRoutines();
  // Masks are merged and not replaced, so entries left from an earlier registration would keep
  // their old bits, perhaps under keys of another string table.
  if (Entries) Entries->clear();
  RegisterWindowsNames(Entries, Table);
}

void RegisterApiBufferRoutineNames(TStringTable& Table) {
  // This has to come first, as it empties the map; after the loop below it would wipe out what the
  // loop added.
  RegisterWindowsApiBufferRoutineNames(Table);
  TApiBufferRoutineMap* Entries = RunApiBufferRoutines();
  // The mark mask is passed as 0 throughout. Position 4 of the SHFolder row, for instance, becomes
  // the mask 1 << 4 = 16.
  for (const TUnitList& L : kOtherUnits)
    for (std::string_view Name : L.Names)
      AddEntry(Entries, Table, Name, L.Unit, static_cast<std::uint16_t>(1u << L.Position), 0);
}

// Does nothing between runs, when there is no string table to give out keys.
void RegisterApiBufferRoutineNames() {
  if (TStringTable* Table = RunStringTable()) RegisterApiBufferRoutineNames(*Table);
}

void ClearApiBufferRoutineNames() {
  // Empties the map and leaves the string table alone, so the interned names keep their keys.
  if (TApiBufferRoutineMap* Entries = RunApiBufferRoutines()) Entries->clear();
}

// Compares the unit of the table entry and not the routine's own module. IsApiOutBufferParam
// checks the module before it calls this; a direct caller gets an answer based on the name alone.
bool IsWindowsApiOutBufferParam(const TAbsElement* Routine, std::int32_t ParamIndex,
                                bool& Mark) {
  // Reset ahead of the early return, so that a caller who reuses one variable for several
  // arguments does not see the mark of the argument before.
  Mark = false;
  const TApiEntry* E = FindEntry(Routine);
  if (!E || E->Unit != UnitNumber(TApiUnit::auWindows)) return false;
  // Mark and result are independent. For argument 1 of GetUserName the mark is true and the result
  // false, so a caller interested in marks must look at Mark even when false comes back.
  Mark = HasBit(E->Marks, ParamIndex);
  return HasBit(E->Positions, ParamIndex);
}

// Tests run from cheap to costly: the predefined SetString by identity, then the key lookup, and
// the comparison of unit names for what is left. SetString needs no table entry and never sets the
// mark.
bool IsApiOutBufferParam(const TAbsElement* Routine, std::int32_t ParamIndex, bool& Mark) {
  const TPredefinedDecls& Predef = RunPredefined();
  Mark = false;
  if (!Routine) return false;
  // SetString(var S; Buffer; Length) writes the string passed first.
  if (Predef.PredefinedSetString && Routine == Predef.PredefinedSetString) return ParamIndex == 0;
  // Names outside the table answer false in every unit, so the module name
  // is only built for the few routines the table knows.
  const TApiEntry* E = FindEntry(Routine);
  if (!E) return false;
  const std::string Unit = Routine->ModuleNameWithoutUnitScope();
  // The index is in range because AddEntry stores nothing but values of TApiUnit. A procedure
  // called ReadFile that is declared in the user's own unit finds the Windows entry by its name
  // and is turned away here.
  if (!SameTextAscii(Unit, kUnitNames[E->Unit])) return false;
  // Windows routines go on to the function that also reads the marks; it looks the entry up a
  // second time and sets Mark itself.
  if (E->Unit == UnitNumber(TApiUnit::auWindows))
    return IsWindowsApiOutBufferParam(Routine, ParamIndex, Mark);
  // Reached for the units of kOtherUnits. SHGetFolderPath with ParamIndex 4 tests bit 4 of the
  // mask 16 and gives true; any other index gives false, and Mark keeps the false set at the top.
  return HasBit(E->Positions, ParamIndex);
}

}  // namespace korvane
