// stb_image_config.h: stb_image and stb_image_write as the engine builds them: pictures decoded from
// and encoded to memory only (no stdio, no HDR), so the callers read and write the files themselves and
// their errors name the real cause. The implementations are compiled once, in stb_image_impl.cpp and
// stb_image_write_impl.cpp; include this for the declarations.
#pragma once
#define STBI_NO_STDIO 1
#define STBI_NO_HDR 1
#define STBI_NO_LINEAR 1
#define STBI_WRITE_NO_STDIO 1
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
