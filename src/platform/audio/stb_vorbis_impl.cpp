// stb_vorbis's implementation (third-party C, header-only in Debian's libstb-dev), compiled here once as
// C++. Its warnings are not ours to fix, so they are off in this file, for GCC and clang alike.
#include "platform/audio/stb_vorbis_config.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmisleading-indentation"
#if !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
// The second inclusion skips the declarations (they are guarded) and compiles the implementation.
#undef STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>
#pragma GCC diagnostic pop
