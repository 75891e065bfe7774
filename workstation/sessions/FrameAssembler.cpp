#include "FrameAssembler.h"

QByteArray FrameAssembler::takeFrame()
{
    if (m_broken || pending() < 2)
        return {};
    const auto lo = static_cast<unsigned char>(m_buffer.at(m_offset));
    const auto hi = static_cast<unsigned char>(m_buffer.at(m_offset + 1));
    const qsizetype length = lo | (hi << 8);
    if (length < 2) {
        m_broken = true;
        return {};
    }
    if (pending() < length)
        return {};
    QByteArray frame = m_buffer.mid(m_offset, length);
    m_offset += length;
    // Drop consumed bytes once they outweigh what is left, so a long
    // conversation does not grow the buffer.
    if (m_offset > 65536 && m_offset * 2 > m_buffer.size()) {
        m_buffer.remove(0, m_offset);
        m_offset = 0;
    }
    return frame;
}

void FrameAssembler::clear()
{
    m_buffer.clear();
    m_offset = 0;
    m_broken = false;
}
