// The bytes that the window soak turns into input: a fuzzer's buffer, or an endless seeded stream.
#pragma once

#include <cstddef>
#include <cstdint>

class ByteStream {
public:
    // The bytes of a buffer, then zeros; AtEnd() tells when the buffer is used up.
    ByteStream(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

    // Seeded random bytes without end (splitmix64), the same stream for the same seed.
    explicit ByteStream(std::uint64_t seed) : m_state(seed), m_random(true) {}

    bool AtEnd() const { return !m_random && m_pos >= m_size; }

    std::uint8_t Byte() {
        if (!m_random)
            return m_pos < m_size ? m_data[m_pos++] : 0;
        if (m_left == 0) {
            m_word = Next();
            m_left = 8;
        }
        const auto byte = static_cast<std::uint8_t>(m_word);
        m_word >>= 8;
        --m_left;
        return byte;
    }

    unsigned Uint16() {
        const unsigned low = Byte();
        return low | (static_cast<unsigned>(Byte()) << 8);
    }

    int Int16() { return static_cast<std::int16_t>(static_cast<std::uint16_t>(Uint16())); }

    // A number from 0 to n - 1 (n from 1 to 65536), from two bytes.
    int Below(int n) { return static_cast<int>((Uint16() * static_cast<unsigned>(n)) >> 16); }

private:
    std::uint64_t Next() {
        std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    const std::uint8_t* m_data = nullptr;
    std::size_t m_size = 0;
    std::size_t m_pos = 0;
    std::uint64_t m_state = 0;
    std::uint64_t m_word = 0;
    int m_left = 0;
    bool m_random = false;
};
