// The fuzz target: the input's bytes become a stream of input on a fresh game window, decoded and
// checked by the window soak; a failed check aborts, so the fuzzer keeps the input. Mestre's engine
// searches two plies there and its answers reach the window where the stream delivers them, so an
// input replays the same way every time.
#include "WindowSoak.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    WindowSoak soak(WindowSoak::OnFailure::Abort);
    ByteStream bytes(data, size);
    soak.Run(bytes, 100000);
    return 0;
}
