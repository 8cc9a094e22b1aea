#pragma once

// The kinds of the lines of a run's notes (RunNotes), the first field of
// each after its number, shared by the notes' writer and their reader.
namespace RunNotes {

// The first line: the notes' version.
inline constexpr char kNotes[] = "notes";
inline constexpr char kVersion[] = "2";
inline constexpr char kRun[] = "run";
inline constexpr char kFile[] = "file";
inline constexpr char kImport[] = "import";
inline constexpr char kRename[] = "rename";
inline constexpr char kCommitted[] = "committed";
inline constexpr char kDoubt[] = "doubt";
inline constexpr char kEnded[] = "ended";

}  // namespace RunNotes
