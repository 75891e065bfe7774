/*
 * Checks the wire format from both ends. Messages are encoded into frames with appendFrames or
 * encodeFrames, FrameSplitter cuts the byte stream back into frames, and MessageAssembler joins
 * frames into Message values or says why it cannot. Hand-built frames reach cases the encoder
 * never makes, such as unknown types, unknown flags and wrong lengths. Rejected means a frame was
 * read whole and only its content was refused; OutOfStep means the framing itself cannot be
 * trusted. The last test covers the UTF-8 check used on text fields.
 */
#include "protocol/FrameCodec.h"
#include "protocol/Utf8.h"

#include <gtest/gtest.h>

using namespace qcproto;

namespace {

// Builds a frame by hand so a test can pick any type and flags. The header is a 16-bit length, low
// byte first, that counts header plus payload, then one type byte and one flag byte.
QByteArray frame(quint8 type, quint8 flags, const QByteArray &payload)
{
    QByteArray f;
    const int length = int(payload.size()) + kHeaderSize;
    f.append(char(length & 0xFF)).append(char(length >> 8)).append(char(type)).append(char(flags));
    return f + payload;
}

// Feeds a byte stream through splitter and assembler; collects messages and errors.
struct Received
{
    QList<Message> messages;
    QStringList errors;
};

// Stops at the first splitter result that is not a whole frame. The error is checked apart from
// the status because one add call can complete a message and also report a dropped one, as the
// truncated-message test shows.
Received receive(const QByteArray &stream)
{
    FrameSplitter splitter;
    MessageAssembler assembler;
    Received r;
    splitter.append(stream);
    QByteArray f;
    while (splitter.next(f) == FrameSplitter::Result::Frame) {
        Message m;
        QString error;
        if (assembler.add(f, m, error) == MessageAssembler::Status::Complete)
            r.messages.append(m);
        if (!error.isEmpty())
            r.errors.append(error);
    }
    return r;
}

} // namespace

TEST(FrameCodec, RoundTripsSmallEmptyAndMultiFrameMessages)
{
    // Byte values follow the index, so frames joined in the wrong order or with a piece lost would
    // not compare equal.
    QByteArray big(200 * 1024, 'x');
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = char(i * 7);
    const QList<Message> sent = {
        Message::make(MessageType::OutputRecord, {"|OBJECTTYPE|ZFHSTATUS|APPLETDATA|Gr\xC3\xBC\xC3\x9F"
                                                  "e|"}),
        Message::make(MessageType::Close),
        Message::make(MessageType::Value, {"ZCXOPER", ""}),
        Message::make(MessageType::File, {"screen.htm", big}),
        // Exactly one frame's worth of payload must not produce an empty second frame.
        Message::make(MessageType::RuleRecord, {QByteArray(kMaxFramePayload - 4, 'r')}),
    };
    QByteArray stream;
    for (const Message &m : sent)
        appendFrames(stream, m);

    const Received r = receive(stream);
    ASSERT_TRUE(r.errors.isEmpty()) << r.errors.join("; ").toStdString();
    ASSERT_EQ(r.messages.size(), sent.size());
    for (qsizetype i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(r.messages[i].type, sent[i].type);
        EXPECT_EQ(r.messages[i].fields, sent[i].fields);
    }
    // The field fills kMaxFramePayload exactly, so the encoding is one full-size frame; an extra
    // empty frame would add a header and exceed kMaxFrameSize.
    EXPECT_EQ(encodeFrames(sent[4]).size(), kMaxFrameSize);
}

TEST(FrameCodec, EveryFrameCarriesItsLengthAndTheMoreFlagUntilTheLast)
{
    const QByteArray stream = encodeFrames(Message::make(MessageType::File, {"a", QByteArray(150000, 'z')}));
    qsizetype pos = 0;
    int frames = 0;
    while (pos < stream.size()) {
        // The length must cover at least the header and stay inside the stream; otherwise this
        // walk could stall or read out of range.
        const int length = quint8(stream[pos]) | (quint8(stream[pos + 1]) << 8);
        ASSERT_GE(length, kHeaderSize);
        ASSERT_LE(pos + length, stream.size());
        const bool last = pos + length == stream.size();
        // Every frame except the last carries exactly kFlagMore, and the last carries no flags.
        EXPECT_EQ(quint8(stream[pos + 3]), last ? 0 : kFlagMore);
        EXPECT_EQ(quint8(stream[pos + 2]), quint8(MessageType::File));
        pos += length;
        ++frames;
    }
    EXPECT_EQ(frames, 3);
}

TEST(FrameCodec, SplitterWaitsForWholeFramesFedByteByByte)
{
    const QByteArray stream = encodeFrames(Message::make(MessageType::SessionId, {"QS12345678"})) +
                              encodeFrames(Message::make(MessageType::SignOnRequest));
    FrameSplitter splitter;
    MessageAssembler assembler;
    QList<Message> got;
    // Feeding single bytes splits headers and payloads at every possible point, so next must wait
    // until a whole frame is buffered.
    for (char c : stream) {
        splitter.append(QByteArrayView(&c, 1));
        QByteArray f;
        while (splitter.next(f) == FrameSplitter::Result::Frame) {
            Message m;
            QString error;
            ASSERT_EQ(assembler.add(f, m, error), MessageAssembler::Status::Complete);
            got.append(m);
        }
    }
    ASSERT_EQ(got.size(), 2);
    EXPECT_EQ(got[0].text(0), "QS12345678");
    EXPECT_EQ(got[1].type, MessageType::SignOnRequest);
    EXPECT_EQ(splitter.buffered(), 0);
}

TEST(FrameCodec, SplitterReportsALengthBelowTheHeader)
{
    FrameSplitter splitter;
    // Read through frame()'s layout, this header gives a length of 3, which is smaller than the
    // header itself.
    splitter.append(QByteArray("\x03\x00\x84\x00", 4));
    QByteArray f;
    EXPECT_EQ(splitter.next(f), FrameSplitter::Result::BadLength);
}

TEST(FrameCodec, AssemblerRejectsBadContentAndStopsAtAStreamOutOfStep)
{
    using Status = MessageAssembler::Status;
    const QByteArray goodPayload = encodeFields({"x"});
    const QByteArray badUtf8 = encodeFields({QByteArray("\xC3\x28", 2)});
    QByteArray overrun = encodeFields({"abc"});
    // Raising the first byte of the encoded field makes the field claim more bytes than the three
    // that follow.
    overrun[0] = char(50);
    QByteArray lying = frame(0x84, 0, goodPayload);
    // Adding one to the low length byte makes the header claim a byte that the frame does not
    // have.
    lying[0] = char(lying[0] + 1);
    // An unknown type with well-formed fields is Rejected, but the same type with an overrunning
    // field is OutOfStep. So fields are parsed even when the type is unknown.
    const struct
    {
        const char *name;
        QByteArray bytes;
        Status status;
        const char *why;
    } cases[] = {
        // Content refused: the next frame is read where it begins.
        {"unknown type", frame(0x42, 0, goodPayload), Status::Rejected, "unknown message type 0x42"},
        {"unknown type, no fields", frame(0x42, 0, {}), Status::Rejected, "unknown message type 0x42"},
        {"invalid UTF-8 text", frame(0x84, 0, badUtf8), Status::Rejected, "not valid UTF-8"},
        {"missing field", frame(0x85, 0, goodPayload), Status::Rejected, "needs 2"},
        // The frame does not hold together: the bytes were cut in the wrong place.
        {"shorter than header", QByteArray("\x02\x00", 2), Status::OutOfStep, "shorter than its header"},
        {"length lies", lying, Status::OutOfStep, "does not match"},
        {"unknown flags", frame(0x84, 0x80, goodPayload), Status::OutOfStep, "unknown frame flags"},
        {"field runs past end", frame(0x84, 0, overrun), Status::OutOfStep, "runs past the end"},
        {"unknown type, field runs past end", frame(0x42, 0, overrun), Status::OutOfStep,
         "unknown type 0x42: a field runs past the end"},
        {"a field size cut short", frame(0x84, 0, QByteArray("\x01\x00", 2)), Status::OutOfStep,
         "runs past the end"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MessageAssembler assembler;
        Message m;
        QString error;
        EXPECT_EQ(assembler.add(c.bytes, m, error), c.status);
        EXPECT_TRUE(error.contains(QLatin1StringView(c.why))) << error.toStdString();
    }
}

TEST(FrameCodec, AMultiFrameMessageOfAnUnknownTypeIsCheckedWhole)
{
    // A field just over one frame's payload gives a full first frame and a short second one.
    const QByteArray payload = encodeFields({QByteArray(kMaxFramePayload + 10, 'u')});
    QByteArray stream;
    appendFramesForPayload(stream, MessageType(0x7A), payload);
    const int lastLength = quint8(stream[kMaxFrameSize]) | (quint8(stream[kMaxFrameSize + 1]) << 8);
    ASSERT_EQ(stream.size(), kMaxFrameSize + lastLength);

    MessageAssembler assembler;
    Message m;
    QString error;
    // The unknown type is not judged from the first frame alone. The assembler waits for the last
    // frame and then rejects the whole message.
    EXPECT_EQ(assembler.add(QByteArrayView(stream).first(kMaxFrameSize), m, error),
              MessageAssembler::Status::Partial);
    EXPECT_EQ(assembler.add(QByteArrayView(stream).sliced(kMaxFrameSize), m, error),
              MessageAssembler::Status::Rejected);
    EXPECT_TRUE(error.contains("unknown message type 0x7a")) << error.toStdString();
}

TEST(FrameCodec, FileContentNeedNotBeUtf8)
{
    const Received r =
        receive(encodeFrames(Message::make(MessageType::File, {"b.bin", QByteArray("\xFF\xFE\x00", 3)})));
    ASSERT_EQ(r.messages.size(), 1);
    EXPECT_EQ(r.messages[0].fields[1], QByteArray("\xFF\xFE\x00", 3));
}

TEST(FrameCodec, TruncatedMultiFrameMessageIsDroppedAndTheNextOneKept)
{
    const QByteArray whole =
        encodeFrames(Message::make(MessageType::File, {"big.htm", QByteArray(100000, 'b')}));
    const int firstLength = quint8(whole[0]) | (quint8(whole[1]) << 8);
    // Only the first file frame is kept, still marked kFlagMore, and a frame of another message
    // follows it. The partial file is dropped with one cut-short error, and the record still
    // completes.
    const QByteArray stream =
        whole.left(firstLength) + encodeFrames(Message::make(MessageType::OutputRecord, {"|OBJECTTYPE|X|"}));
    const Received r = receive(stream);
    ASSERT_EQ(r.messages.size(), 1);
    EXPECT_EQ(r.messages[0].type, MessageType::OutputRecord);
    ASSERT_EQ(r.errors.size(), 1);
    EXPECT_TRUE(r.errors[0].contains("cut short"));
}

TEST(FrameCodec, OversizedMultiFrameMessageIsRefused)
{
    MessageAssembler assembler;
    // Each frame carries a full payload and says more will follow. The assembler must give up once
    // the total passes its limit; the 2000-frame cap stops the loop if it never does.
    const QByteArray part = frame(0x85, kFlagMore, QByteArray(kMaxFramePayload, 'a'));
    Message m;
    QString error;
    MessageAssembler::Status status = MessageAssembler::Status::Partial;
    int frames = 0;
    while (status == MessageAssembler::Status::Partial && frames < 2000) {
        status = assembler.add(part, m, error);
        ++frames;
    }
    EXPECT_EQ(status, MessageAssembler::Status::Rejected);
    EXPECT_TRUE(error.contains("larger than"));
    // After rejecting, no partial message is held, so the next frame starts a new one.
    EXPECT_FALSE(assembler.hasPartial());
}

TEST(Utf8, AcceptsValidAndRejectsMalformedSequences)
{
    // The cases cover overlong forms, a surrogate, a code point past the Unicode maximum, a
    // continuation byte with no lead byte, and input cut off mid-sequence.
    const struct
    {
        QByteArray bytes;
        bool valid;
    } cases[] = {
        {"plain ascii text, long enough for the fast path", true},
        {"\xC2\x81", true},          // the field separator
        {"\xE2\x82\xAC", true},      // euro sign
        {"\xF0\x9F\x98\x80", true},  // beyond the BMP
        {"\xC0\xAF", false},         // overlong "/"
        {"\xE0\x80\xAF", false},     // overlong
        {"\xED\xA0\x80", false},     // surrogate
        {"\xF4\x90\x80\x80", false}, // above U+10FFFF
        {"\x81", false},             // a lone Windows-1252 separator byte
        {"abc\xE2\x82", false},      // cut short
        {"abcdefgh\xFF", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isValidUtf8(c.bytes), c.valid) << c.bytes.toHex().toStdString();
}
