// Arbitrary bytes through the JPEG reader and every frame's conversion.
#include "imagefile_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return fuzzImageReader("fuzz.jpg", data, size);
}
