// The Windows run-time library's file, directory, string, time and process
// calls, with the Windows semantics the program was written against, on Linux.
//
// Every name lives in namespace win because most of them clash with libc
// (fopen, fgets, toupper, asctime, ...): call them as win::fopen(...).
// No POSIX header is included here; the POSIX calls stay in the sources.
//
// Paths use '/' as separator. Text-mode streams ("r", "w", "a") translate line
// ends as the Windows run-time library does: "\n" is written as CR LF; on
// reading, CR LF arrives as LF, a CR without an LF after it arrives unchanged,
// and a Ctrl-Z byte (26) ends the text. Binary streams ("rb", "wb", "ab") pass
// bytes unchanged.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <ctime>

#include <platform/windef.h>

namespace win {

// The basic Windows types (windef.h), also under win:: for the declarations
// below and their callers.
using ::BOOL;
using ::BYTE;
using ::DWORD;
using ::HANDLE;
using ::MAX_PATH;
using ::WORD;

// ---------------------------------------------------------------------------
// Streams

struct FILE;  // opaque; made by fopen, ended by fclose

// Bytes a stream reads from or writes to the file system at a time.
constexpr std::size_t kStreamBufferSize = 4096;

// mode: "r", "w", "a" (text), with 'b' for binary ("rb", "wb", "ab"), 't' for
// text, '+' for reading and writing ("r+", "w+", "a+"), 'x' for "must not
// exist yet". Anything else, an empty name, a folder or any other path that is
// not a regular file (FIFO, device, socket; a link counts as what it names)
// gives nullptr (errno EACCES) without blocking.
FILE* fopen(const char* path, const char* mode);
int fclose(FILE* stream);  // 0, or -1 (EOF) on a failure or a null stream
int fflush(FILE* stream);
int feof(FILE* stream);  // non-zero once a read has met the end of the text
int ferror(FILE* stream);
void clearerr(FILE* stream);

// Reads at most count - 1 characters, stops after an LF (which is kept), and
// always ends the text with a NUL. nullptr at the end of the text (nothing
// read) or on an error; the rest of a long line comes with the next call.
char* fgets(char* buffer, int count, FILE* stream);
int fgetc(FILE* stream);  // the next character as unsigned char, or -1 (EOF)
// Reads up to size * count bytes (on a text stream, bytes after translation)
// and gives the number of whole items read.
std::size_t fread(void* buffer, std::size_t size, std::size_t count, FILE* stream);

std::size_t fwrite(const void* buffer, std::size_t size, std::size_t count, FILE* stream);
int fputs(const char* text, FILE* stream);  // 0, or -1 (EOF) on a failure
int fputc(int character, FILE* stream);     // the character written, or -1 (EOF)
// printf-style formatting of any length; gives the number of characters
// formatted (before line-end translation), or a negative value on a failure.
int fprintf(FILE* stream, const char* format, ...) __attribute__((format(printf, 2, 3)));
int vfprintf(FILE* stream, const char* format, std::va_list args) __attribute__((format(printf, 2, 0)));

// ---------------------------------------------------------------------------
// Saving a file whole or not at all (the settings files, the composer's and
// the picture editor's saves)
//
// fopen_replace opens a new temporary file beside `path`, in the same folder,
// for writing with `mode` ("w", "wt" or "wb"); write to it as to any stream.
// fclose then completes the save: when every write succeeded, the data is
// flushed to the disk and the temporary file renamed over `path` (which it
// replaces in one step, keeping its permissions). Through a link the file the
// link names is replaced, with the temporary file in that file's folder, and
// the link stays; a link that names no file yet gets that file, as "w" would
// make it. When any write, the flush, the close or the rename fails,
// fclose gives -1, removes the temporary file and leaves the old file exactly
// as it was. nullptr when the temporary file cannot be made, when `path`
// names something other than a regular file, or when the file may not be
// opened for writing (read-only, or another user's): what "w" would refuse.
FILE* fopen_replace(const char* path, const char* mode);

// Gives a stream up without completing it: a save that stops before all its
// bytes are written (no memory for the rest, a write that failed) ends with
// this call instead of fclose. On a stream of fopen_replace nothing more is
// written, the temporary file is removed and the old file stays exactly as it
// was (or stays missing); on any other stream it is fclose. 0, or -1 (EOF)
// on a null stream or when the close or the removal fails.
int fclose_discard(FILE* stream);

// ---------------------------------------------------------------------------
// Folders and file status

int _mkdir(const char* path);  // 0, or -1 (errno EEXIST, ENOENT, ...)
int _chdir(const char* path);  // 0, or -1
// The working directory into buffer (size bytes, NUL included); nullptr when
// it does not fit (errno ERANGE). With a null buffer a block of at least size
// bytes is allocated with malloc, to be released with free.
char* _getcwd(char* buffer, int size);

using __time64_t = std::int64_t;

constexpr unsigned short _S_IFMT = 0xF000;
constexpr unsigned short _S_IFDIR = 0x4000;
constexpr unsigned short _S_IFCHR = 0x2000;
constexpr unsigned short _S_IFIFO = 0x1000;
constexpr unsigned short _S_IFREG = 0x8000;
constexpr unsigned short _S_IREAD = 0x0100;
constexpr unsigned short _S_IWRITE = 0x0080;
constexpr unsigned short _S_IEXEC = 0x0040;

// The time members carry two spellings: st_mtime, and st_mtim.tv_sec, which is
// what the name st_mtime turns into in a source that also includes the
// POSIX <sys/stat.h> (whose macros rename it). Both hold the same value.
struct _stat_time {
  __time64_t tv_sec;
  long tv_nsec;
};

#pragma push_macro("st_atime")
#pragma push_macro("st_mtime")
#pragma push_macro("st_ctime")
#undef st_atime
#undef st_mtime
#undef st_ctime
struct _stat {
  unsigned int st_dev;
  unsigned short st_ino;
  unsigned short st_mode;  // _S_IFDIR or _S_IFREG ... and the permission bits
  short st_nlink;
  short st_uid;
  short st_gid;
  unsigned int st_rdev;
  long st_size;
  __time64_t st_atime;
  __time64_t st_mtime;
  __time64_t st_ctime;
  _stat_time st_atim;
  _stat_time st_mtim;
  _stat_time st_ctim;
};
#pragma pop_macro("st_ctime")
#pragma pop_macro("st_mtime")
#pragma pop_macro("st_atime")

int _stat(const char* path, struct _stat* result);  // 0, or -1 (errno ENOENT, ...)

// ---------------------------------------------------------------------------
// Folder search

constexpr DWORD FILE_ATTRIBUTE_READONLY = 0x01;
constexpr DWORD FILE_ATTRIBUTE_HIDDEN = 0x02;
constexpr DWORD FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr DWORD FILE_ATTRIBUTE_ARCHIVE = 0x20;
constexpr DWORD FILE_ATTRIBUTE_NORMAL = 0x80;

constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_NO_MORE_FILES = 18;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_FILENAME_EXCED_RANGE = 206;

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};

struct WIN32_FIND_DATAA {
  DWORD dwFileAttributes;
  FILETIME ftCreationTime;
  FILETIME ftLastAccessTime;
  FILETIME ftLastWriteTime;
  DWORD nFileSizeHigh;
  DWORD nFileSizeLow;
  DWORD dwReserved0;
  DWORD dwReserved1;
  char cFileName[MAX_PATH];     // the entry's name, without its folder
  char cAlternateFileName[14];  // always empty: there are no short names
};

inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

// pattern: a folder and a name pattern, "AutoStartMail/*.*", "dir/*.txt",
// "*.mod". The name pattern follows the Windows wildcard rules: letters match
// without regard to case, '*' any run of characters, '?' one character, and
// "*.*" every name, including "." and "..", which come first. A handle is
// never handed out twice; after FindClose every call on it fails.
// On a failure GetLastError tells why: ERROR_PATH_NOT_FOUND (no such folder),
// ERROR_FILE_NOT_FOUND (no entry matched), ERROR_NO_MORE_FILES (FindNextFileA
// at the end), ERROR_INVALID_HANDLE, ERROR_FILENAME_EXCED_RANGE.
HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data);
BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data);
BOOL FindClose(HANDLE find);
DWORD GetLastError();  // the calling thread's last error of the search calls
void SetLastError(DWORD error);

// ---------------------------------------------------------------------------
// 8-bit text: only the ASCII letters change case; every other byte stays.

int _stricmp(const char* a, const char* b);
int _strnicmp(const char* a, const char* b, std::size_t count);
constexpr int _NLSCMPERROR = 2147483647;  // result for a null argument
int toupper(int character);
int tolower(int character);

// ---------------------------------------------------------------------------
// Time, from the layer's one clock (tests replace it, see rt_test_seams.h).

// The current time in seconds since 1970-01-01 00:00:00 UTC; also stored
// through t when it is not null.
__time64_t _time64(__time64_t* t);
// Broken-down UTC and local time, in a buffer of the calling thread that the
// next call overwrites. nullptr for a null argument, a negative time or a time
// after the year 3000.
std::tm* _gmtime64(const __time64_t* t);
std::tm* _localtime64(const __time64_t* t);
// The same through the plain names.
std::time_t time(std::time_t* t);
std::tm* gmtime(const std::time_t* t);
std::tm* localtime(const std::time_t* t);
// The 24-character English form and an LF, "Wed Jan  2 02:03:55 1980\n": day
// and month names of three letters, the day of the month in two characters
// padded with a blank, hours, minutes and seconds of two digits, four-digit
// year. A buffer of the calling thread; nullptr for a null or out-of-range time.
char* asctime(const std::tm* time);

constexpr int kAsctimeLength = 24;  // characters before the closing LF

// ---------------------------------------------------------------------------
// Processes

constexpr int _P_WAIT = 0;
constexpr int _P_NOWAIT = 1;
constexpr int _P_OVERLAY = 2;
constexpr int _P_NOWAITO = 3;
constexpr int _P_DETACH = 4;

constexpr std::size_t kMaxCommandLine = 32767;  // longest command line a program is given

// Starts the program `name`, found along PATH, with the arguments argv (ended
// by a null pointer; argv[0] names the program). As on Windows the arguments
// make one command line, joined with blanks, which the program receives split
// by the Windows command-line rules: so an unquoted argument with blanks
// becomes several. The split keeps to the boundaries of argv, though: no
// quote in one entry reaches into the next, and an entry enclosed in double
// quotes ("%s" around a path) arrives as exactly one argument, the bytes
// between the quotes unchanged, whatever quotes, backslashes or blanks they
// hold. No shell is run.
// "notepad.exe", "wordpad.exe" and "XVI32.exe" are looked for by that name
// first, then as the Linux desktop's text editor, word processor or hex editor.
// _P_NOWAIT (and _P_NOWAITO, _P_DETACH): returns at once with the process id
// (> 0); the child is reaped when it ends. _P_WAIT: waits and gives the exit
// code. -1 when the program cannot be found or started (errno ENOENT, ...).
std::intptr_t _spawnvp(int mode, const char* name, const char* const* argv);

}  // namespace win
