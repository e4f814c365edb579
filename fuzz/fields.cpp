// Binary field readers on arbitrary streams (each input byte in turn picks the next field to
// read), and the writers' encodings read back through the readers.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "config/fileio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const uint8_t choice = data[0];
    FILE* stream = fmemopen(const_cast<uint8_t*>(data + 1), size - 1, "rb");
    if (!stream) return 0;
    for (int field = 0; !feof(stream) && !ferror(stream); ++field) {
        switch ((choice >> (2 * (field % 4))) & 3) {
        case 0:
            if (std::strlen(fileReadString(stream)) > kFileStringMax) abort();
            break;
        case 1:
            if (fileReadU16(stream) > 65535) abort();
            break;
        default:
            if (fileReadU24(stream) > 16777215) abort();
            break;
        }
    }
    fclose(stream);

    // Every value written comes back as its clamped (16-bit) or masked (24-bit) self.
    char* buffer = nullptr;
    size_t length = 0;
    FILE* out = open_memstream(&buffer, &length);
    int32_t value = 0;
    std::memcpy(&value, data + (size >= 5 ? size - 4 : 0), size >= 5 ? 4 : 0);
    fileWriteU16(value, out);
    fileWriteU24(value, out);
    fclose(out);
    FILE* in = fmemopen(buffer, length, "rb");
    const int32_t u16 = fileReadU16(in);
    const int32_t u24 = fileReadU24(in);
    fclose(in);
    free(buffer);
    if (u16 != (value < 0 ? 0 : value > 65535 ? 65535 : value)) abort();
    if (u24 != (value < 0 ? 0 : value & 0xFFFFFF)) abort();
    return 0;
}
