#include "engine/source/ModuleLoadAhead.h"

#include <algorithm>

#include "engine/core/Exceptions.h"
#include "engine/core/Utf16.h"
#include "engine/source/DirectiveHandler.h"
#include "engine/source/ReservedWords.h"
#include "engine/source/SourceModuleList.h"
#include "engine/source/SourceRun.h"
#include "engine/source/Tokenizer.h"

namespace korvane {

// --- TLoadedAhead -------------------------------------------------------------------

TLoadedAhead::TLoadedAhead(std::string AName, std::string APath, std::string AMainFileDir,
                           std::unique_ptr<TDirectiveHandler> ADirHandler)
    : FName(std::move(AName)),
      FPath(std::move(APath)),
      FMainFileDir(std::move(AMainFileDir)),
      FDirHandler(std::move(ADirHandler)),
      FLines(this, FDirHandler.get()) {
  // Both the search for the main file and the later searches for include files use these lists, so
  // they are filled here, before any loading starts.
  TSourceModuleList::StartSearchLists(FMainFileDir, FSearchDirs, FExcludedFiles);
  TSourceModuleList::AddFolderOfPath(FPath, FSearchDirs);
}

TLoadedAhead::~TLoadedAhead() = default;

// A path named by the project is looked up as that file. Without one the unit is sought by its
// name, with the .pas extension allowed. Whether the file was excluded is not passed on.
bool TLoadedAhead::FindMainFile(std::string& Found) {
  if (!FPath.empty())
    return TSourceModuleList::FindNamedFile(FPath, FMainFileDir, FSearchDirs, Found,
                                            FExcludedFiles);
  bool Excluded = false;
  return TSourceModuleList::FindSourceFile(FName, FMainFileDir, FSearchDirs, Excluded, true, false,
                                           Found, FExcludedFiles);
}

std::string TLoadedAhead::GetLoc2Path(TExpandedLine Index) const {
  const std::int32_t File =
      Index >= 0 && Index < FLines.Count() ? FLines.GetFileIndex(Index) : -1;
  if (File == 0) return FName;
  if (File > 0 && File < GetNumFiles()) return FPaths[static_cast<std::size_t>(File)].Path;
  return "???";
}

TCodeLines& TLoadedAhead::GetFormLines() {
  // Loading a unit's code never reads its form.
  throw EKorvaneError("A unit read ahead has no form lines");
}

std::string TLoadedAhead::GetSourcePath(std::int32_t FileIndex) const {
  if (FileIndex < 0 || FileIndex >= GetNumFiles()) return {};
  return FPaths[static_cast<std::size_t>(FileIndex)].Path;
}

// The returned index is the entry's position in FPaths. Read adds the main file before it loads
// anything, which makes that file index 0 and include files 1 and up; MainPath relies on this.
std::int32_t TLoadedAhead::AddSourcePath(std::string_view Path) {
  FPaths.push_back({std::string(Path), 0});
  return GetNumFiles() - 1;
}

void TLoadedAhead::SetSourceLineCount(std::int32_t FileIndex, std::int32_t Count) {
  if (FileIndex >= 0 && FileIndex < GetNumFiles())
    FPaths[static_cast<std::size_t>(FileIndex)].LineCount = Count;
}

bool TLoadedAhead::FindIncludeFile(std::string_view Name, std::string_view Dir, bool AddPasExt,
                                   bool& Excluded, std::string& Path) {
  return TSourceModuleList::FindSourceFile(Name, Dir, FSearchDirs, Excluded, AddPasExt, false, Path,
                                           FExcludedFiles);
}

void TLoadedAhead::AddFileNotFound(std::string_view Name, std::int32_t FileIndex,
                                   TExpandedLine Line) {
  FNotFound.push_back({std::string(Name), FileIndex, Line});
}

// The flag records that a call took place, so TellModule can leave the module's form file alone
// when there was none.
void TLoadedAhead::SetFormFile(std::string_view Extension, std::string_view Path) {
  FFormFileSet = true;
  FFormExtension = std::string(Extension);
  FFormPath = std::string(Path);
}

// Replays the record into the real module. Paths go first because the line counts refer to them by
// index: with a main file and two include files, paths 1 and 2 are added, then counts are set for
// 0, 1 and 2. The lines are handed over from FLines, so this is meant to run once per object.
void TLoadedAhead::TellModule(ISourceModuleLink& Module, TCodeLines& Lines,
                              TDirectiveHandler* RunHandler, bool Reported) {
  for (std::size_t f = 1; f < FPaths.size(); ++f) Module.AddSourcePath(FPaths[f].Path);
  for (std::size_t f = 0; f < FPaths.size(); ++f)
    Module.SetSourceLineCount(static_cast<std::int32_t>(f), FPaths[f].LineCount);
  for (const TextEncoding E : FEncodings) Module.AddSourceEncoding(E);
  for (const TNotFound& N : FNotFound) Module.AddFileNotFound(N.Name, N.FileIndex, N.Line);
  for (const std::string& P : FExtraPaths) Module.AddExtraPath(P);
  if (FFormFileSet) Module.SetFormFile(FFormExtension, FFormPath);
  Module.CurrLine() = FCurrLine;
  Module.SetCodeLoaded(FCodeLoaded);
  Lines.TakeLines(FLines);
  if (Reported && RunHandler) RunHandler->TakeFindingsOf(*FDirHandler, Module.GetModuleIndex());
  FProgress.Replay();
}

// --- Uses clauses ---------------------------------------------------------------------

std::vector<TModuleLoadAhead::TUnit> TModuleLoadAhead::UsesClauseUnits(const TCodeLines& Lines) {
  // A unit's clauses stand before its declarations: at the start of its
  // interface and of its implementation; a program's after its heading.
  std::vector<TUnit> Units;
  TLinesSource Source(Lines);
  // The tokenizer belongs to the thread and may have served other text, so its encoding and input
  // are set anew here. Source has to outlive the scan.
  TAnsiTokenizer& Tokenizer = ThreadTokenizer(RunCompiler());
  Tokenizer.SetSourceIsAnsi(Lines.GetEncoding() == TextEncoding::Ansi);
  Tokenizer.Initialize(&Source.Stream());
  TCodeKind Word = TCodeKind::sNone;
  std::string_view Text;
  // The next token past comments.
  const auto Next = [&] {
    for (;;) {
      const TToken T = Tokenizer.NextTokenView(Word, Text);
      if (T != TToken::toComment && T != TToken::toSlashComment) return T;
    }
  };
  bool InImplementation = false;
  for (TToken T = Next(); T != TToken::toEndOfFile; T = Next()) {
    // Interface tokens are skipped up to this keyword, since the second clause can only follow it
    // directly; after it, the first token that is not "uses" ends the scan.
    if (Word == TCodeKind::sImplementation) {
      InImplementation = true;
      continue;
    }
    if (Word == TCodeKind::sBegin) break;
    if (Word != TCodeKind::sUses) {
      if (InImplementation) break;
      continue;
    }
    // Entries: a dotted name, perhaps with "in" and its file.
    std::string Name;
    // InName is cleared by "in" or by a token that cannot be part of a name, so in "A.B in
    // 'x.pas'" the tokens A, dot and B are joined to "A.B" and the file text is dropped. The next
    // comma sets it again.
    bool InName = true;
    for (T = Next(); T != TToken::toEndOfFile; T = Next()) {
      if (T == TToken::toComma || T == TToken::toSemicolon) {
        // Every module's implicit System stands before its interface's
        // entries.
        if (!Name.empty())
          Units.push_back({std::move(Name), {}, static_cast<std::uint32_t>(Units.size() + 1)});
        Name.clear();
        InName = true;
        if (T == TToken::toSemicolon) break;
      } else if (Word == TCodeKind::sIn || (T != TToken::toSymbol && T != TToken::toDot)) {
        InName = false;
      } else if (InName) {
        Name += Text;
      }
    }
    if (InImplementation) break;
  }
  return Units;
}

// --- TModuleLoadAhead ------------------------------------------------------------------

namespace {

// The copy of Handler for reading ahead, once Handler gives its answers to
// Declared() to Answers.
std::unique_ptr<TDirectiveHandler> CopyAnswering(TDirectiveHandler& Handler,
                                                 TDeclaredAnswers& Answers) {
  Handler.SetDeclaredAnswers(&Answers);
  return Handler.MakeLoadAheadCopy();
}

}  // namespace

// FDeclaredAnswers is declared before FDirHandler and so exists when its address is handed out.
// The thread starts last, when every member it uses is built. If it cannot start, the destructor
// does not run, so the handler is detached in the catch block; otherwise it would keep a pointer
// to a destroyed object.
TModuleLoadAhead::TModuleLoadAhead(TDirectiveHandler& RunHandler)
    : FRunHandler(RunHandler), FDirHandler(CopyAnswering(RunHandler, FDeclaredAnswers)) {
  try {
    FThread = std::jthread([this] { Execute(); });
  } catch (...) {
    FRunHandler.SetDeclaredAnswers(nullptr);
    throw;
  }
}

// The flag is set under the lock so that the helper cannot miss it between testing its condition
// and going to sleep. A read in progress runs to its end before the join returns. The answers
// object is detached while it still exists.
TModuleLoadAhead::~TModuleLoadAhead() {
  {
    const std::lock_guard<std::mutex> Lock(FLock);
    FStopping = true;
  }
  FWake.notify_all();
  FThread.join();
  FRunHandler.SetDeclaredAnswers(nullptr);
}

void TModuleLoadAhead::Request(const std::vector<TUnit>& Units, std::string_view MainFileDir,
                               const TPlace& Place) {
  if (Units.empty()) return;
  {
    const std::lock_guard<std::mutex> Lock(FLock);
    AddRequests(Units, MainFileDir, Place, true);
  }
  FWake.notify_one();
}

// Place and key change together under the lock, since WantedSooner compares against both. The
// helper is not woken; it uses the new place when it next looks for work.
void TModuleLoadAhead::Reached(const TPlace& Place, std::string_view Name) {
  const std::lock_guard<std::mutex> Lock(FLock);
  FReached = Place;
  FReachedKey = AsciiLowerCase(Name);
}

void TModuleLoadAhead::AddRequests(const std::vector<TUnit>& Units, std::string_view MainFileDir,
                                   const TPlace& Place, bool Asked) {
  for (std::size_t i = 0; i < Units.size(); ++i) {
    TPlace UnitPlace = Place;
    // The entry's position extends the place of the module that uses it: entry 3 of the module at
    // {2} gets {2, 3}, which sorts after {2} and before {3}.
    UnitPlace.push_back(Units[i].Position);
    std::string Key = AsciiLowerCase(Units[i].Name);
    // Guesses for modules already examined are dropped, but a request from the examination is
    // accepted even then.
    if (!Asked && FExamined.count(Key)) continue;
    std::unique_ptr<TItem>& Item = FItems[Key];
    if (!Item) {
      Item = std::make_unique<TItem>();
      Item->Key = std::move(Key);
      Item->Unit = Units[i];
      Item->MainFileDir = std::string(MainFileDir);
      Item->Place = std::move(UnitPlace);
      continue;
    }
    // The examination's own place stands; of guesses, the earliest.
    if (Asked || UnitPlace < Item->Place) Item->Place = std::move(UnitPlace);
    // An item being read keeps its old path, because the helper is working from a copy of it; Take
    // then compares the path that was really found. In any other state the earlier result, a
    // failure included, is discarded and the unit is queued again.
    if (Asked && Item->Unit.Path != Units[i].Path && Item->State != TState::Reading) {
      // Guessed from a clause the helper read: the examination names the
      // unit's file itself.
      Item->Unit.Path = Units[i].Path;
      Item->State = TState::Queued;
      Item->Loaded.reset();
    }
  }
}

// The name is marked as examined even when there is no item, so a later guess does not queue it.
// The item leaves the map under the lock, after which this thread alone owns it and can inspect it
// unlocked. An item still queued or failed gives nil and is destroyed here.
std::unique_ptr<TLoadedAhead> TModuleLoadAhead::Take(std::string_view Name,
                                                     std::string_view FoundPath) {
  const std::string Key = AsciiLowerCase(Name);
  std::unique_ptr<TItem> Item;
  {
    std::unique_lock<std::mutex> Lock(FLock);
    FExamined.insert(Key);
    auto It = FItems.find(Key);
    if (It == FItems.end()) return nullptr;
    while (It->second->State == TState::Reading) {
      // The wait releases the lock, so the map may have changed in the meantime and the old
      // iterator cannot be used again.
      FDone.wait(Lock);
      // A unit forgotten while it was read goes once its reading ends.
      It = FItems.find(Key);
      if (It == FItems.end()) return nullptr;
    }
    Item = std::move(It->second);
    FItems.erase(It);
  }
  // Taking a finished item lowers the number waiting, which may let the helper start another read.
  FWake.notify_one();
  if (Item->State != TState::Read || Item->Loaded->MainPath() != FoundPath) return nullptr;
  const std::lock_guard<std::mutex> Lock(FLock);
  ++FTakenCount;
  return std::move(Item->Loaded);
}

// An item being read cannot be erased, since the helper holds a pointer to it; it is marked and
// the helper erases it. Otherwise Dropped, declared outside the locked block, lets the loaded
// lines be freed after the lock is released.
void TModuleLoadAhead::Forget(std::string_view Name) {
  std::unique_ptr<TItem> Dropped;
  {
    const std::lock_guard<std::mutex> Lock(FLock);
    std::string Key = AsciiLowerCase(Name);
    const auto It = FItems.find(Key);
    FExamined.insert(std::move(Key));
    if (It == FItems.end()) return;
    if (It->second->State == TState::Reading) {
      It->second->Abandoned = true;
      return;
    }
    Dropped = std::move(It->second);
    FItems.erase(It);
  }
  FWake.notify_one();
}

std::int32_t TModuleLoadAhead::ReadCount() const {
  const std::lock_guard<std::mutex> Lock(FLock);
  return FReadCount;
}

std::int32_t TModuleLoadAhead::TakenCount() const {
  const std::lock_guard<std::mutex> Lock(FLock);
  return FTakenCount;
}

// Places compare element by element. With {2} reached, {1, 4} is passed while {2, 1} and {3} are
// ahead, so the order is {2, 1}, {3}, {1, 4}. When just one of the two is passed, A comes first
// exactly if that one is B.
bool TModuleLoadAhead::WantedSooner(const TItem& A, const TItem& B) const {
  // A unit whose place the examination has passed may still be met
  // elsewhere, but after every unit still ahead of it.
  const bool PassedA = A.Place < FReached && A.Key != FReachedKey;
  const bool PassedB = B.Place < FReached && B.Key != FReachedKey;
  if (PassedA != PassedB) return PassedB;
  return A.Place < B.Place;
}

// One pass finds the best queued item, counts the finished ones and finds the least wanted of
// them. With six finished, a new read starts only if its unit is wanted strictly sooner than that
// last one, which loses its lines and returns to the queue. This runs as a wait condition, so it
// changes state only when it returns an item.
TModuleLoadAhead::TItem* TModuleLoadAhead::NextToRead() {
  TItem* Next = nullptr;
  TItem* LeastWanted = nullptr;
  std::int32_t Waiting = 0;
  const std::size_t Answers = FDeclaredAnswers.Count();
  for (auto& [Key, Owned] : FItems) {
    TItem* Item = Owned.get();
    // An item that met an unanswered Declared() is passed over until the number of answers exceeds
    // the count noted before its last read, which keeps it from being retried in vain.
    if (Item->State == TState::Queued && (!Item->AwaitsAnswers || Answers > Item->AnswersSeen) &&
        (!Next || WantedSooner(*Item, *Next)))
      Next = Item;
    if (Item->State == TState::Read) {
      ++Waiting;
      if (!LeastWanted || WantedSooner(*LeastWanted, *Item)) LeastWanted = Item;
    }
  }
  if (!Next || Waiting < MaxWaiting) return Next;
  // Room for a unit wanted sooner than one that waits: that one is read
  // again in its turn.
  if (!WantedSooner(*Next, *LeastWanted)) return nullptr;
  LeastWanted->State = TState::Queued;
  LeastWanted->Loaded.reset();
  return Next;
}

void TModuleLoadAhead::Execute() {
  std::unique_lock<std::mutex> Lock(FLock);
  for (;;) {
    TItem* Item = nullptr;
    FWake.wait(Lock, [&] { return FStopping || (Item = NextToRead()) != nullptr; });
    if (FStopping) return;
    Item->State = TState::Reading;
    // Unit and folder are copied because a request may touch the item once the lock is released.
    // The item pointer itself stays valid: the map holds it through a unique_ptr, and an item in
    // state Reading is not erased by other threads.
    const TUnit Unit = Item->Unit;
    const std::string MainFileDir = Item->MainFileDir;
    // Counted before the read, so an answer that arrives during it counts as new: with 5 noted and
    // 6 at the end, the item can be retried at once. Counting afterwards would note 6 and wait for
    // a seventh.
    const std::size_t Answers = FDeclaredAnswers.Count();
    Lock.unlock();
    bool AwaitsAnswers = false;
    std::unique_ptr<TLoadedAhead> Loaded = Read(Unit, MainFileDir, AwaitsAnswers);
    // The units its uses clauses name come next: the examination takes
    // them up right after it.
    std::vector<TUnit> Used;
    try {
      if (Loaded) Used = UsesClauseUnits(Loaded->Lines());
    } catch (...) {
      // Only a guess: without it the examination asks in its turn.
    }
    Lock.lock();
    // Counts each finished attempt, including failed and repeated ones.
    ++FReadCount;
    // Taken after locking again, because a request may have moved the unit during the read; the
    // guessed units are placed below its current place.
    const TPlace Place = Item->Place;
    AddRequests(Used, MainFileDir, Place, false);
    // An item being read is never erased but by this thread.
    if (Item->Abandoned) {
      const std::string Key = Item->Key;  // the item goes with the entry
      FItems.erase(Key);
    } else if (AwaitsAnswers) {
      // Read again once the examination has answered Declared() anew.
      Item->State = TState::Queued;
      Item->AwaitsAnswers = true;
      Item->AnswersSeen = Answers;
    } else {
      Item->State = Loaded ? TState::Read : TState::Failed;
      Item->Loaded = std::move(Loaded);
    }
    // Wakes a Take waiting on this item in all three outcomes; it looks the item up again and
    // finds it gone, queued, failed or read.
    FDone.notify_all();
  }
}

// Runs without FLock and uses the include cache and handler copy that belong to the helper. Each
// unit gets a handler copy of its own, so its directives do not affect the next unit. No exception
// leaves this method, as one escaping the thread would end the program.
std::unique_ptr<TLoadedAhead> TModuleLoadAhead::Read(const TUnit& Unit,
                                                     const std::string& MainFileDir,
                                                     bool& AwaitsAnswers) {
  const std::string& Name = Unit.Name;
  try {
    auto Loaded = std::make_unique<TLoadedAhead>(Name, Unit.Path, MainFileDir,
                                                 FDirHandler->MakeLoadAheadCopy());
    std::string Found;
    if (!Loaded->FindMainFile(Found)) return nullptr;
    // Has to come before loading, so that the main file gets index 0 ahead of its include files.
    Loaded->AddSourcePath(Found);
    LoadSourceLinesAhead(*Loaded, Found, FIncludeCache, Loaded->Progress());
    Loaded->Lines().ConcludeAdding();
    return Loaded;
  } catch (const EDeclaredNotKnownYet&) {
    AwaitsAnswers = true;
    return nullptr;
  } catch (...) {
    // Read again in the examination's turn, which gives the error.
    return nullptr;
  }
}

}  // namespace korvane
