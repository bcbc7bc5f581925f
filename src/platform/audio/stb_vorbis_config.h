// stb_vorbis_config.h: stb_vorbis as the engine builds it: decoded from memory only (no stdio), mono or
// stereo. Debian's libstb-dev ships the decoder as one file, declarations and implementation; this
// includes the declarations, and stb_vorbis_impl.cpp compiles the implementation once.
#pragma once
#define STB_VORBIS_NO_STDIO 1
#define STB_VORBIS_MAX_CHANNELS 2
#define STB_VORBIS_HEADER_ONLY 1
#include <stb/stb_vorbis.h>
