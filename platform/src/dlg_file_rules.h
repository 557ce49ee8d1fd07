// The open and save file dialogs' pure rules: the class library's filter
// string as Qt name filters, and the chosen files as the caller's buffer
// holds them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace filedlg {

// The class's filter, "Name|pattern|...|", as Qt name filters:
// "Name (pattern pattern)". Patterns of one entry are separated by ';'; the
// pattern "*.*" (every file on Windows) becomes "*"; a "(...)" that ends the
// name is replaced by the real patterns.
std::vector<std::string> QtNameFilters(const std::string& filterAsGiven);

// OPENFILENAME's filter, "Name\0pattern\0...\0\0", in the class's own form,
// "Name|pattern|...|".
std::string FilterAsGiven(const char* ofnFilter);

// What the caller's buffer receives for the chosen files (full paths, '/'
// separated, all in one folder when several): one file is its full path and
// a NUL; several (only with multiple selection) are the folder, a NUL, each
// name and a NUL, and a final NUL.
std::string AnswerBytes(const std::vector<std::string>& paths, bool multiSelect);

// The folder part of a full path ("/" for a file in the root) and the name.
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);

}  // namespace filedlg
