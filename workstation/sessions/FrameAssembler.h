#pragma once

#include <QByteArray>
#include <QList>

// Cuts the byte stream of a host socket into whole frames. Each frame starts
// with its length as two little-endian bytes, counting the whole frame with
// those two bytes. A length below 2 can never end, so it is a protocol error
// after which the stream is useless.
class FrameAssembler
{
public:
    // Appends received bytes.
    void append(const QByteArray &bytes) { m_buffer.append(bytes); }
    // The next whole frame, or an empty array when more bytes are needed or the
    // stream is broken.
    QByteArray takeFrame();
    bool broken() const { return m_broken; }
    qsizetype pending() const { return m_buffer.size() - m_offset; }
    void clear();

private:
    QByteArray m_buffer;
    qsizetype m_offset = 0;
    bool m_broken = false;
};
