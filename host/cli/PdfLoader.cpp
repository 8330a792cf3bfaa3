// est024 pdf: loads the drawing library on first use and runs the command in
// it (PdfCommand.h).
#include "Command.h"
#include "PdfCommand.h"

#include <stdexcept>
#include <string>

#include <dlfcn.h>

namespace est024::cli {

namespace {

// Beside the program's own libraries (../lib from bin/ or tests/), else
// wherever the dynamic loader finds it.
void* loadDrawingLibrary()
{
    Dl_info self{};
    if (::dladdr(reinterpret_cast<void*>(&loadDrawingLibrary), &self) != 0 && self.dli_fname) {
        std::string folder = self.dli_fname;
        folder.erase(folder.find_last_of('/') + 1);
        if (void* library = ::dlopen((folder + "../lib/" + kPdfLibraryName).c_str(), RTLD_NOW | RTLD_LOCAL))
            return library;
    }
    if (void* library = ::dlopen(kPdfLibraryName, RTLD_NOW | RTLD_LOCAL))
        return library;
    throw std::runtime_error(std::string("cannot load the drawing library: ") + ::dlerror());
}

} // namespace

int pdf(const Arguments& args, std::ostream& out, std::ostream& err)
{
    // Kept loaded until the process ends: Qt does not survive being unloaded.
    static void* const library = loadDrawingLibrary();
    const auto entry = reinterpret_cast<PdfEntry>(::dlsym(library, kPdfEntryName));
    if (!entry)
        throw std::runtime_error(std::string("the drawing library lacks ") + kPdfEntryName);
    std::string usageError;
    std::string failure;
    const int status = entry(&args, &out, &err, &usageError, &failure);
    if (!usageError.empty())
        throw UsageError(usageError);
    if (!failure.empty())
        throw std::runtime_error(failure);
    return status;
}

} // namespace est024::cli
