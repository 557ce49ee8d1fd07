// The folders and outside programs the program names, one spelling each, for
// every subsystem: the queue folder of composed messages, the folder the file
// dialogs open at, and the programs a file is opened with.
#pragma once

// Composed messages, under the working directory.
inline constexpr char kQueueFolder[] = "AutoStartMail";
// Where the Get Files and the composer's file dialogs open.
inline constexpr char kDataFolder[] = "./Data";

// Started by name along the search path (the layer finds the desktop's
// equivalent when no program of that name is installed).
inline constexpr char kNotepadProgram[] = "notepad.exe";
inline constexpr char kWordpadProgram[] = "wordpad.exe";
inline constexpr char kHexEditorProgram[] = "XVI32.exe";
