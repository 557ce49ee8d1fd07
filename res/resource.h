// Resource and control ids shared by the program's windows.
#pragma once

// Dialog templates
inline constexpr int IDD_ABOUTBOX = 100;
inline constexpr int IDD_PELMORA_DIALOG = 102;
inline constexpr int IDD_PELMORA_EDITOR = 130;
inline constexpr int IDD_SEARCH_BAD_WORDS = 132;
inline constexpr int IDD_PICTURE_EDITOR = 135;

// Strings
inline constexpr int IDS_ABOUTBOX = 101;
inline constexpr int IDP_SOCKETS_INIT_FAILED = 103;

// Icon and menus
inline constexpr int IDR_MAINFRAME = 128;
inline constexpr int IDR_MAIN_MENU = 133;
inline constexpr int IDR_EDITOR_MENU = 131;

// System menu command of the About item
inline constexpr unsigned IDM_ABOUTBOX = 0x0010;

// Main dialog controls
inline constexpr int IDC_QUEUE = 1000;
inline constexpr int IDC_CLEAR_ALL = 1001;
inline constexpr int IDC_GET_FILES = 1002;
inline constexpr int IDC_MAIL_FROM = 1004;
inline constexpr int IDC_SUBJECT = 1005;
inline constexpr int IDC_ADDRESS = 1006;
inline constexpr int IDC_LOG = 1007;
inline constexpr int IDC_START_METERED = 1008;
inline constexpr int IDC_COUNTDOWN = 1009;
inline constexpr int IDC_SECONDS = 1010;
inline constexpr int IDC_MAIL_COMPOSER = 1016;
inline constexpr int IDC_SERVER = 1017;
inline constexpr int IDC_PORT = 1018;
inline constexpr int IDC_SEND_NEXT = 1019;

// Composer controls (1005 and 1017 are also ids of main dialog controls)
inline constexpr int IDC_COMPOSE_SUBJECT = 1005;
inline constexpr int IDC_COMPOSE_MAIL = 1012;
inline constexpr int IDC_COMPOSE_FROM = 1013;
inline constexpr int IDC_COMPOSE_TO = 1017;

// About box
inline constexpr int IDC_ABOUT_VERSION = 1020;

// Picture editor
inline constexpr int IDC_PICTURE_OK = 1023;
inline constexpr int IDC_PICTURE_FILE_NAME = 1025;
inline constexpr int IDC_PICTURE = 1026;
inline constexpr int IDC_LOAD_FILE = 1027;
inline constexpr int IDC_SAVE_FILE = 1028;
inline constexpr int IDC_SAVE_NAME = 1029;

// Bad-word replacement prompt controls
inline constexpr int IDC_BAD_WORD_ACCEPT = 1016;
inline constexpr int IDC_BAD_WORD_REPLACEMENT = 1018;

// Main menu commands
inline constexpr unsigned ID_OPEN_NOTEPAD = 32782;
inline constexpr unsigned ID_OPEN_WORDPAD = 32783;
inline constexpr unsigned ID_OPEN_PICTURE_EDITOR = 32784;
inline constexpr unsigned ID_ADD_MULTIPLE_FILES = 32786;
inline constexpr unsigned ID_CLEAR_ENTIRE_QUEUE = 32787;
inline constexpr unsigned ID_REMOVE_SELECTED_ITEMS = 32788;
inline constexpr unsigned ID_OPEN_HEX_EDITOR = 32789;
inline constexpr unsigned ID_EDITOR = 32790;
inline constexpr unsigned ID_HELP_ABOUT = 32796;
inline constexpr unsigned ID_TOGGLE_ADVANCED_CONTROLS = 32797;

// Composer menu commands (Print is the class library's ID_FILE_PRINT)
inline constexpr unsigned ID_FILE_OPEN_FILE = 32771;
inline constexpr unsigned ID_FILE_SAVE_PAGE_AS = 32772;
inline constexpr unsigned ID_FILE_QUIT = 32773;
inline constexpr unsigned ID_FILE_SAVE_TO_QUEUE = 32775;
inline constexpr unsigned ID_EDIT_CLEAR_ALL = 32776;
inline constexpr unsigned ID_EDIT_SELECT_ALL = 32777;
inline constexpr unsigned ID_EDIT_COPY_ALL = 32778;
inline constexpr unsigned ID_TOOLS_BAD_WORD_SEARCH = 32779;
