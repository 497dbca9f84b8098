// SPDX-License-Identifier: GPL-3.0-or-later
#include "CairoLibrary.h"

#include <dlfcn.h>

#include <optional>

namespace imaging {

namespace {

// The sonames of the versions the program is built against: the ABI these
// names stand for is the one the headers describe.
constexpr const char* kLibraries[] = {"libcairo.so.2", "librsvg-2.so.2"};

struct Loaded {
    std::optional<CairoLibrary> library;
    QString error;
};

QString LastError()
{
    return QString::fromLocal8Bit(dlerror());
}

Loaded Load()
{
    Loaded loaded;
    void* handles[std::size(kLibraries)] = {};
    for (std::size_t i = 0; i < std::size(kLibraries); ++i) {
        // Never closed: cairo keeps static state that outlives any one document.
        handles[i] = dlopen(kLibraries[i], RTLD_NOW | RTLD_LOCAL);
        if (!handles[i]) {
            loaded.error = QStringLiteral("could not load %1: %2")
                               .arg(QLatin1String(kLibraries[i]), LastError());
            return loaded;
        }
    }
    CairoLibrary library;
    // librsvg's handle also finds GLib's functions, among its dependencies.
    const auto resolve = [&](auto& function, const char* name) {
        for (void* handle : handles) {
            if (void* symbol = dlsym(handle, name)) {
                function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(symbol);
                return true;
            }
        }
        loaded.error =
            QStringLiteral("could not find %1 in cairo or librsvg").arg(QLatin1String(name));
        return false;
    };
#define VELQUA_RESOLVE_FUNCTION(name)                                                              \
    if (!resolve(library.name, #name))                                                             \
        return loaded;
    VELQUA_VECTOR_FUNCTIONS(VELQUA_RESOLVE_FUNCTION)
#undef VELQUA_RESOLVE_FUNCTION
    loaded.library = library;
    return loaded;
}

} // namespace

const CairoLibrary* CairoLibrary::Get(QString* error)
{
    static const Loaded loaded = Load();
    if (!loaded.library)
        *error = loaded.error;
    return loaded.library ? &*loaded.library : nullptr;
}

} // namespace imaging
