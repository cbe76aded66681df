// liblnk's functions that the shortcut reader uses, opened at the first shortcut file read.

#include <liblnk.h>

#include "platform/linux/lazy_library.h"

namespace {

// liblnk.so.1 is opened once, at the first shortcut call; a failed open stays null, and every
// function below then fails without trying again.
void* lnkLibrary() {
    static void* const library = dlopen("liblnk.so.1", RTLD_NOW | RTLD_LOCAL);
    return library;
}

}  // namespace

// The string getters, each with its size getter.
#define LNK_STRING(NAME)                                                                \
    int NAME##_size(liblnk_file_t* file, size_t* size, liblnk_error_t** error) {        \
        LAZY_FORWARD(lnkLibrary, NAME##_size, -1, file, size, error);                   \
    }                                                                                   \
    int NAME(liblnk_file_t* file, uint8_t* text, size_t size, liblnk_error_t** error) { \
        LAZY_FORWARD(lnkLibrary, NAME, -1, file, text, size, error);                    \
    }

extern "C" {

// While the library is missing, each forwarder returns -1, liblnk's own failure result. None of
// them sets error then, so a caller must not read it after such a failure.
int liblnk_file_initialize(liblnk_file_t** file, liblnk_error_t** error) {
    LAZY_FORWARD(lnkLibrary, liblnk_file_initialize, -1, file, error);
}

int liblnk_file_free(liblnk_file_t** file, liblnk_error_t** error) {
    LAZY_FORWARD(lnkLibrary, liblnk_file_free, -1, file, error);
}

int liblnk_file_set_ascii_codepage(liblnk_file_t* file, int codepage, liblnk_error_t** error) {
    LAZY_FORWARD(lnkLibrary, liblnk_file_set_ascii_codepage, -1, file, codepage, error);
}

int liblnk_file_open(liblnk_file_t* file, const char* name, int flags, liblnk_error_t** error) {
    LAZY_FORWARD(lnkLibrary, liblnk_file_open, -1, file, name, flags, error);
}

int liblnk_file_close(liblnk_file_t* file, liblnk_error_t** error) {
    LAZY_FORWARD(lnkLibrary, liblnk_file_close, -1, file, error);
}

// void() is the failure value, so with no library freeing does nothing.
void liblnk_error_free(liblnk_error_t** error) {
    LAZY_FORWARD(lnkLibrary, liblnk_error_free, void(), error);
}

// Each line defines two functions, the text getter and its _size getter, both forwarding to liblnk
// under the same names.
LNK_STRING(liblnk_file_get_utf8_local_path)
LNK_STRING(liblnk_file_get_utf8_network_path)
LNK_STRING(liblnk_file_get_utf8_description)
LNK_STRING(liblnk_file_get_utf8_working_directory)
LNK_STRING(liblnk_file_get_utf8_command_line_arguments)
LNK_STRING(liblnk_file_get_utf8_icon_location)
LNK_STRING(liblnk_file_get_utf8_environment_variables_location)

}  // extern "C"
