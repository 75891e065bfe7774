/*
 * Checks FrameAssembler, which cuts a byte stream into frames. The first two bytes of each frame
 * give its little-endian length, counting those two bytes.
 */
#include "sessions/FrameAssembler.h"

#include <gtest/gtest.h>

namespace {

// A 5-byte payload gets length 7, so the header is 0x07 0x00.
QByteArray frame(const QByteArray &payload)
{
    const int length = payload.size() + 2;
    QByteArray f;
    f.append(char(length & 0xFF));
    f.append(char(length >> 8));
    return f + payload;
}

TEST(FrameAssemblerTest, HandsOutWholeFramesOnly)
{
    FrameAssembler a;
    const QByteArray stream = frame("first") + frame(QByteArray(1000, 'x')) + frame("");
    // Byte by byte: nothing comes out before a frame is complete.
    QList<QByteArray> frames;
    for (char c : stream) {
        a.append(QByteArray(1, c));
        // Drains every complete frame after each byte. An empty result can mean "nothing ready"
        // because a real frame is at least two bytes long.
        for (QByteArray f = a.takeFrame(); !f.isEmpty(); f = a.takeFrame())
            frames.append(f);
    }
    ASSERT_EQ(frames.size(), 3);
    EXPECT_EQ(frames[0], frame("first"));
    EXPECT_EQ(frames[1].size(), 1002);
    EXPECT_EQ(frames[2], frame(""));
    EXPECT_EQ(a.pending(), 0);
}

TEST(FrameAssemblerTest, ImpossibleLengthBreaksTheStream)
{
    // Lengths 0 and 1 cannot even cover the header, so the stream is marked broken and even the
    // valid frame after them is not handed out.
    for (const QByteArray &bad : {QByteArray("\x00\x00", 2), QByteArray("\x01\x00", 2)}) {
        FrameAssembler a;
        a.append(bad + frame("after"));
        EXPECT_TRUE(a.takeFrame().isEmpty());
        EXPECT_TRUE(a.broken());
    }
    // A length that promises more than arrived just waits.
    FrameAssembler waiting;
    // 0xFFFF promises 65535 bytes; with only 7 present the assembler keeps waiting and is not
    // broken.
    waiting.append(QByteArray("\xFF\xFF", 2) + "short");
    EXPECT_TRUE(waiting.takeFrame().isEmpty());
    EXPECT_FALSE(waiting.broken());
}

TEST(FrameAssemblerTest, LongConversationsDoNotKeepOldBytes)
{
    FrameAssembler a;
    const QByteArray f = frame(QByteArray(60000, 'y'));
    for (int i = 0; i < 50; ++i) {
        a.append(f);
        // Fifty 60002-byte frames go through; pending being 0 afterwards shows consumed bytes are
        // not kept.
        ASSERT_EQ(a.takeFrame(), f);
    }
    EXPECT_EQ(a.pending(), 0);
}

} // namespace
