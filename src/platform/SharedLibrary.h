#pragma once
// A shared library opened when first needed rather than linked. The loader maps and relocates
// every linked library before main; one used only now and then (reading a workbook, writing
// one) need not hold up the start.
#include <string>

namespace lottery {

class SharedLibrary {
  public:
    // Opens `soname` for the rest of the program's life: what was found in it may be kept
    // anywhere, so it is never closed.
    explicit SharedLibrary(const char* soname);

    // Points `function` at the library's function `name`; Error() names each one missing.
    template <typename Function>
    void Find(Function*& function, const char* name) {
        function = reinterpret_cast<Function*>(Symbol(name));
    }

    // Empty while the library opened and every function asked for was found; else why not.
    const std::string& Error() const { return error_; }

  private:
    void* Symbol(const char* name);

    void* handle_ = nullptr;
    std::string soname_;
    std::string error_;
};

}  // namespace lottery
