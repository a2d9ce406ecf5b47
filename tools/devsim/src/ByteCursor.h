// Bounds-checked access to datagram bytes. Every call names its byte order;
// a read or write that would leave the buffer fails instead of touching it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace devsim {

using Bytes = std::vector<uint8_t>;

// A view of an untrusted received datagram. Does not own the bytes.
class ByteReader {
public:
    ByteReader(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    explicit ByteReader(const Bytes& bytes) : ByteReader(bytes.data(), bytes.size()) {}

    size_t Size() const { return m_size; }
    bool Has(size_t offset, size_t width) const { return offset <= m_size && width <= m_size - offset; }

    bool ReadU8(size_t offset, uint8_t& out) const;
    bool ReadU16Be(size_t offset, uint16_t& out) const;
    bool ReadU16Le(size_t offset, uint16_t& out) const;
    bool ReadU32Be(size_t offset, uint32_t& out) const;
    bool ReadU32Le(size_t offset, uint32_t& out) const;
    bool ReadBytes(size_t offset, uint8_t* out, size_t width) const;
    // A zero-padded text field: up to its first zero byte, never past the field.
    bool ReadText(size_t offset, size_t width, std::string& out) const;
    bool Matches(size_t offset, const uint8_t* expected, size_t width) const;

private:
    uint64_t ReadBe(size_t offset, size_t width) const;
    uint64_t ReadLe(size_t offset, size_t width) const;

    const uint8_t* m_data;
    size_t m_size;
};

// A message being built: fixed length, zero-filled, owned.
class ByteWriter {
public:
    explicit ByteWriter(size_t size) : m_data(size, 0) {}

    bool WriteU8(size_t offset, uint8_t value);
    bool WriteU16Be(size_t offset, uint16_t value);
    bool WriteU16Le(size_t offset, uint16_t value);
    bool WriteU32Be(size_t offset, uint32_t value);
    bool WriteU32Le(size_t offset, uint32_t value);
    bool WriteBytes(size_t offset, const uint8_t* data, size_t width);
    // Cut to the field; the rest of the field stays zero.
    bool WriteText(size_t offset, size_t width, const std::string& text);

    const Bytes& View() const { return m_data; }
    Bytes Take() { return std::move(m_data); }

private:
    bool Fits(size_t offset, size_t width) const { return offset <= m_data.size() && width <= m_data.size() - offset; }
    bool WriteBe(size_t offset, size_t width, uint64_t value);
    bool WriteLe(size_t offset, size_t width, uint64_t value);

    Bytes m_data;
};

}  // namespace devsim
