/*
 * Opens a shared library at construction and looks up functions in it, collecting each failure
 * into one error text.
 */
#include "platform/SharedLibrary.h"

#include <dlfcn.h>

namespace lottery {

SharedLibrary::SharedLibrary(const char* soname)
    : handle_(::dlopen(soname, RTLD_LAZY | RTLD_LOCAL)), soname_(soname) {
    if (handle_ == nullptr) {
        const char* why = ::dlerror();
        error_ = why != nullptr ? why : soname_;
    }
}

void* SharedLibrary::Symbol(const char* name) {
    if (handle_ == nullptr) {
        return nullptr;
    }
    void* symbol = ::dlsym(handle_, name);
    if (symbol == nullptr) {
        // Grows the error as "soname: a, b" for each missing function.
        error_ += error_.empty() ? soname_ + ": " + name : std::string(", ") + name;
    }
    return symbol;
}

}  // namespace lottery
