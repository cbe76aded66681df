// libcurl's functions that the HTTP client uses, opened at its first request.

#define CURL_DISABLE_TYPECHECK  // the names below are the functions, not the checking macros
#include <curl/curl.h>

#include <cstdarg>

#include "platform/linux/lazy_library.h"

namespace {

// The library is opened once, at the first call of any forwarder, through a function-local static.
// A failed dlopen leaves it null for the rest of the run, so every forwarder then returns its
// failure value and none tries again. RTLD_LOCAL keeps libcurl's symbols out of the global scope,
// and dlsym on this handle finds libcurl's own definitions rather than these forwarders of the
// same names.
void* curlLibrary() {
    static void* const library = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    return library;
}

}  // namespace

extern "C" {

// With no library this gives CURLE_FAILED_INIT, the code libcurl itself uses when it cannot start,
// so callers handle a missing library like a failed start.
CURLcode curl_global_init(long flags) {
    LAZY_FORWARD(curlLibrary, curl_global_init, CURLE_FAILED_INIT, flags);
}

// A null handle is how libcurl reports a failed start too, so callers need no separate check for
// the library.
CURL* curl_easy_init() {
    LAZY_FORWARD(curlLibrary, curl_easy_init, nullptr);
}

// The value's type follows from the option's range, as libcurl reads it.
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
    // The arguments after option cannot be passed on as they are, so the function is only looked
    // up here and the one value is read below with its real type.
    LAZY_FUNCTION(curlLibrary, curl_easy_setopt);
    if (function == nullptr)
        return CURLE_FAILED_INIT;
    va_list arguments;
    va_start(arguments, option);
    CURLcode result = CURLE_OK;
    // libcurl numbers each option from a base that marks its type. Below CURLOPTTYPE_OBJECTPOINT
    // the value is a long; from CURLOPTTYPE_OFF_T up to CURLOPTTYPE_BLOB it is a curl_off_t; every
    // other option, including blobs and callbacks, is passed as a pointer. For example,
    // CURLOPT_POSTFIELDSIZE_LARGE is a curl_off_t option and must not be read as a long.
    if (option < CURLOPTTYPE_OBJECTPOINT)
        result = function(handle, option, va_arg(arguments, long));
    else if (option >= CURLOPTTYPE_OFF_T && option < CURLOPTTYPE_BLOB)
        result = function(handle, option, va_arg(arguments, curl_off_t));
    else
        result = function(handle, option, va_arg(arguments, void*));
    va_end(arguments);
    return result;
}

CURLcode curl_easy_perform(CURL* handle) {
    LAZY_FORWARD(curlLibrary, curl_easy_perform, CURLE_FAILED_INIT, handle);
}

void curl_easy_cleanup(CURL* handle) {
    // void() lets the same macro serve a function without a result: with no library the call does
    // nothing.
    LAZY_FORWARD(curlLibrary, curl_easy_cleanup, void(), handle);
}

// Every piece of information is read into a pointer.
CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
    va_list arguments;
    va_start(arguments, info);
    // The single argument is read as a pointer before forwarding. va_end can come before the call
    // because the value has already been copied out.
    void* into = va_arg(arguments, void*);
    va_end(arguments);
    LAZY_FORWARD(curlLibrary, curl_easy_getinfo, CURLE_FAILED_INIT, handle, info, into);
}

const char* curl_easy_strerror(CURLcode code) {
    // The fixed text gives callers that print the reason a message even when libcurl never loaded.
    LAZY_FORWARD(curlLibrary, curl_easy_strerror, "libcurl could not be loaded", code);
}

CURLM* curl_multi_init() {
    LAZY_FORWARD(curlLibrary, curl_multi_init, nullptr);
}

CURLMcode curl_multi_add_handle(CURLM* multi, CURL* handle) {
    LAZY_FORWARD(curlLibrary, curl_multi_add_handle, CURLM_INTERNAL_ERROR, multi, handle);
}

CURLMcode curl_multi_remove_handle(CURLM* multi, CURL* handle) {
    LAZY_FORWARD(curlLibrary, curl_multi_remove_handle, CURLM_INTERNAL_ERROR, multi, handle);
}

CURLMcode curl_multi_perform(CURLM* multi, int* running) {
    LAZY_FORWARD(curlLibrary, curl_multi_perform, CURLM_INTERNAL_ERROR, multi, running);
}

CURLMcode curl_multi_poll(CURLM* multi, curl_waitfd extra[], unsigned int count, int timeoutMs,
                          int* ready) {
    LAZY_FORWARD(curlLibrary, curl_multi_poll, CURLM_INTERNAL_ERROR, multi, extra, count, timeoutMs,
                 ready);
}

CURLMcode curl_multi_wakeup(CURLM* multi) {
    LAZY_FORWARD(curlLibrary, curl_multi_wakeup, CURLM_INTERNAL_ERROR, multi);
}

CURLMsg* curl_multi_info_read(CURLM* multi, int* left) {
    LAZY_FORWARD(curlLibrary, curl_multi_info_read, nullptr, multi, left);
}

CURLMcode curl_multi_cleanup(CURLM* multi) {
    LAZY_FORWARD(curlLibrary, curl_multi_cleanup, CURLM_INTERNAL_ERROR, multi);
}

CURLSH* curl_share_init() {
    LAZY_FORWARD(curlLibrary, curl_share_init, nullptr);
}

// CURLSHOPT_SHARE and CURLSHOPT_UNSHARE take an int, the other options a pointer.
CURLSHcode curl_share_setopt(CURLSH* share, CURLSHoption option, ...) {
    // CURLSHE_NOT_BUILT_IN is the answer when libcurl could not be opened.
    LAZY_FUNCTION(curlLibrary, curl_share_setopt);
    if (function == nullptr)
        return CURLSHE_NOT_BUILT_IN;
    va_list arguments;
    va_start(arguments, option);
    CURLSHcode result = CURLSHE_OK;
    // Reading an int as a pointer, or the reverse, would take the wrong bytes from the argument
    // list.
    if (option == CURLSHOPT_SHARE || option == CURLSHOPT_UNSHARE)
        result = function(share, option, va_arg(arguments, int));
    else
        result = function(share, option, va_arg(arguments, void*));
    va_end(arguments);
    return result;
}

curl_slist* curl_slist_append(curl_slist* list, const char* text) {
    LAZY_FORWARD(curlLibrary, curl_slist_append, nullptr, list, text);
}

void curl_slist_free_all(curl_slist* list) {
    LAZY_FORWARD(curlLibrary, curl_slist_free_all, void(), list);
}

int curl_strnequal(const char* a, const char* b, size_t length) {
    LAZY_FORWARD(curlLibrary, curl_strnequal, 0, a, b, length);
}

}  // extern "C"
