// The fuzz target: the input's bytes become a stream of input on a fresh game window, decoded and
// checked by the window soak; a failed check aborts, so the fuzzer keeps the input.
#include "WindowSoak.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    WindowSoak soak(WindowSoak::OnFailure::Abort);
    ByteStream bytes(data, size);
    soak.Run(bytes, 100000);
    return 0;
}
