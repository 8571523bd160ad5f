// LOBs: lengths, one-piece reads and writes, and CLOB text in the character
// set a read or write names.
#include <string>

#include "platform_fixture.h"

namespace {

using hx::test::PlatformFixture;
using LobTest = PlatformFixture;

// Owns one locator from construction to destruction, so tests that stop at a failed ASSERT still
// free it. Do not copy a Lob: both objects would free the same locator.
struct Lob {
  explicit Lob(hxp_lob_kind kind, std::string_view contents = {}) : p(hxp_lob_create(kind)) {
    hxp_lob_set(p, contents.data(), contents.size());
  }
  ~Lob() { hxp_lob_free(p); }
  // Looks at the stored bytes directly instead of through OCILobRead, so write tests do not depend
  // on reads. For a CLOB these bytes are UTF-8, whatever the database character set.
  std::string contents() const {
    const void *d = hxp_lob_data(p);
    return std::string(static_cast<const char *>(d), hxp_lob_size(p));
  }
  OCILobLocator *p;
};

// Covers a whole read, a read from the middle, a read into a short buffer and a partial overwrite,
// with bytes that are not text.
TEST_F(LobTest, BlobReadsAndWritesBytes) {
  // The explicit length is needed because the first byte is NUL. Four binary bytes and the seven
  // of " points" make 11.
  const std::string bytes("\x00\x01\xff\x7f points", 11);
  Lob blob(HXP_BLOB, bytes);
  ub4 length = 0;
  ASSERT_EQ(OCILobGetLength(svc, err, blob.p, &length), OCI_SUCCESS);
  EXPECT_EQ(length, 11u);
  char buf[32];
  ub4 amount = length;
  // A BLOB ignores the character set.
  ASSERT_EQ(OCILobRead(svc, err, blob.p, &amount, 1, buf, sizeof buf, nullptr, nullptr, 1000,
                       SQLCS_IMPLICIT),
            OCI_SUCCESS);
  EXPECT_EQ(std::string(buf, amount), bytes);
  // Offsets start at 1, so 5 skips the four binary bytes and the next four are " poi".
  amount = 4;
  ASSERT_EQ(OCILobRead(svc, err, blob.p, &amount, 5, buf, sizeof buf, nullptr, nullptr, 0,
                       SQLCS_IMPLICIT),
            OCI_SUCCESS);
  EXPECT_EQ(std::string(buf, amount), " poi");
  amount = 11;
  EXPECT_EQ(OCILobRead(svc, err, blob.p, &amount, 1, buf, 10, nullptr, nullptr, 0, SQLCS_IMPLICIT),
            OCI_NEED_DATA);
  EXPECT_EQ(amount, 10u) << "a short buffer gets what fits";
  EXPECT_EQ(std::string(buf, 10), bytes.substr(0, 10));

  Lob out(HXP_BLOB, "old contents that are longer");
  // Only the first three bytes change, "old" becoming "new"; the LOB is not cut to the length
  // written.
  char data[] = "new";
  amount = 3;
  ASSERT_EQ(OCILobWrite(svc, err, out.p, &amount, 1, data, 3, OCI_ONE_PIECE, nullptr, nullptr, 873,
                        SQLCS_IMPLICIT),
            OCI_SUCCESS);
  EXPECT_EQ(amount, 3u);
  EXPECT_EQ(out.contents(), "new contents that are longer") << "a write overwrites from its offset";
}

// The same 11 characters are read in several character sets, to show when the amount returned is
// bytes and when it is characters.
TEST_F(LobTest, ClobLengthCountsCharactersAndReadsEncodeThem) {
  // "é" is one character: two bytes in UTF-8, one in Latin-1; "€" has no Latin-1 byte.
  Lob clob(HXP_CLOB, "POINT (\xc3\xa9 \xe2\x82\xac)");
  ub4 length = 0;
  ASSERT_EQ(OCILobGetLength(svc, err, clob.p, &length), OCI_SUCCESS);
  EXPECT_EQ(length, 11u);
  // Characters a set cannot hold read as its replacement character; UTF-16,
  // a fixed-width set, counts the amount read in characters.
  struct Case {
    ub2 csid;
    std::string bytes;
    ub4 amount;
  };
  const Case cases[] = {
      {873, "POINT (\xc3\xa9 \xe2\x82\xac)", 14},
      {0, "POINT (\xc3\xa9 \xe2\x82\xac)", 14},  // the session's character set
      {31, "POINT (\xe9 \xbf)", 11},
      {1, "POINT (? ?)", 11},
      {1000, std::string("\0P\0O\0I\0N\0T\0 \0(\0\xe9\0 \x20\xac\0)", 22), 11},
  };
  for (const Case &c : cases) {
    char buf[64];
    // The amount going in is 11 characters for each set, but what comes back depends on the set:
    // 14 bytes in UTF-8 (7 + 2 + 1 + 3 + 1), and 11 characters in UTF-16 although 22 bytes were
    // written.
    ub4 amount = length;
    ASSERT_EQ(OCILobRead(svc, err, clob.p, &amount, 1, buf, sizeof buf, nullptr, nullptr, c.csid,
                         SQLCS_IMPLICIT),
              OCI_SUCCESS)
        << c.csid;
    EXPECT_EQ(amount, c.amount) << c.csid;
    // Compares by the expected byte count, since for UTF-16 amount would cover only half of the
    // data.
    EXPECT_EQ(std::string(buf, c.bytes.size()), c.bytes) << c.csid;
  }
  char buf[64];
  // Offset and amount count characters here: 8 skips the seven of "POINT (", and the three read
  // take 2 + 1 + 3 = 6 bytes.
  ub4 amount = 3;
  ASSERT_EQ(OCILobRead(svc, err, clob.p, &amount, 8, buf, sizeof buf, nullptr, nullptr, 873,
                       SQLCS_IMPLICIT),
            OCI_SUCCESS);
  EXPECT_EQ(std::string(buf, amount), "\xc3\xa9 \xe2\x82\xac");
  // The text has 11 characters, so offset 12 is just past its end. That gives OCI_NO_DATA and an
  // amount of 0, not an error.
  amount = 1;
  EXPECT_EQ(OCILobRead(svc, err, clob.p, &amount, 12, buf, sizeof buf, nullptr, nullptr, 873,
                       SQLCS_IMPLICIT),
            OCI_NO_DATA);
  EXPECT_EQ(amount, 0u);
  // An unknown character set id is an error; it does not fall back to the session's set as 0 does.
  EXPECT_EQ(OCILobRead(svc, err, clob.p, &amount, 1, buf, sizeof buf, nullptr, nullptr, 4242,
                       SQLCS_IMPLICIT),
            OCI_ERROR);
}

TEST_F(LobTest, AShortBufferGetsWholeCharactersOnly) {
  // A reader that reserves one byte a character gets half a text in UTF-16.
  Lob clob(HXP_CLOB, "POINT (1 2)");
  // Eleven bytes hold five UTF-16 characters in ten bytes; the odd byte left over cannot take half
  // of a sixth.
  char buf[11];
  ub4 amount = 11;
  ASSERT_EQ(OCILobRead(svc, err, clob.p, &amount, 1, buf, sizeof buf, nullptr, nullptr, 1000,
                       SQLCS_IMPLICIT),
            OCI_NEED_DATA);
  EXPECT_EQ(amount, 5u) << "five characters of UTF-16";
  EXPECT_EQ(std::string(buf, 10), std::string("\0P\0O\0I\0N\0T", 10));
  Lob accented(HXP_CLOB, "\xc3\xa9\xc3\xa9");
  // Two characters are asked for, but they need four bytes and the buffer has three. One fits, and
  // the 2 that comes back is its length in bytes, not the number of characters.
  amount = 2;
  ASSERT_EQ(
      OCILobRead(svc, err, accented.p, &amount, 1, buf, 3, nullptr, nullptr, 873, SQLCS_IMPLICIT),
      OCI_NEED_DATA);
  EXPECT_EQ(amount, 2u) << "no character is split";
}

// Text arrives in the set the call names and is stored decoded. The later writes cover a gap
// before the offset and two refused requests.
TEST_F(LobTest, ClobWritesDecodeTheNamedCharacterSet) {
  Lob clob(HXP_CLOB);
  char latin1[] = "caf\xe9";
  // Four Latin-1 bytes are four characters, though the last one takes two bytes once stored as
  // UTF-8.
  ub4 amount = 4;
  ASSERT_EQ(OCILobWrite(svc, err, clob.p, &amount, 1, latin1, 4, OCI_ONE_PIECE, nullptr, nullptr,
                        31, SQLCS_IMPLICIT),
            OCI_SUCCESS);
  EXPECT_EQ(amount, 4u);
  EXPECT_EQ(clob.contents(), "caf\xc3\xa9");
  char tail[] = "e!";
  // The offset counts characters, not stored bytes: "café" fills positions 1 to 4, so writing at 6
  // leaves position 5 to be filled with a blank.
  amount = 2;
  ASSERT_EQ(OCILobWrite(svc, err, clob.p, &amount, 6, tail, 2, OCI_ONE_PIECE, nullptr, nullptr, 0,
                        SQLCS_IMPLICIT),
            OCI_SUCCESS);
  EXPECT_EQ(clob.contents(), "caf\xc3\xa9 e!") << "a gap before the offset fills with blanks";
  amount = 2;
  EXPECT_EQ(OCILobWrite(svc, err, clob.p, &amount, 1, tail, 2, 1 /* first of many pieces */,
                        nullptr, nullptr, 0, SQLCS_IMPLICIT),
            OCI_ERROR);
  amount = 3;
  EXPECT_EQ(OCILobWrite(svc, err, clob.p, &amount, 1, tail, 2, OCI_ONE_PIECE, nullptr, nullptr, 0,
                        SQLCS_IMPLICIT),
            OCI_ERROR)
      << "an amount beyond the buffer";
}

// A session of the database character set, for writes and lengths that
// depend on it.
struct CharsetSession {
  // The name must be one that hxp_session_begin accepts, as it returns null for others such as
  // UTF16. The environment handle is not needed here, so null is passed in its place.
  explicit CharsetSession(const char *name) : session(hxp_session_begin(name)) {
    hxp_session_handles(session, nullptr, &svc, &err);
  }
  // The handles came from this session, so svc and err must not be used once it has ended.
  ~CharsetSession() { hxp_session_end(session); }
  hxp_session *session;
  OCISvcCtx *svc = nullptr;
  OCIError *err = nullptr;
};

// Each case writes bytes in one set through a session of another and checks both the stored text
// and the amount reported.
TEST_F(LobTest, WritesStoreReplacementsForWhatTheSetsCannotHold) {
  // Bytes malformed in the client's set, and characters the database's set
  // cannot hold, become the database set's replacement character.
  struct Case {
    const char *database;
    ub2 csid;
    std::string bytes;
    std::string stored;  // UTF-8
    // Characters stored, not bytes taken: "ab" and a half character are four bytes but count as 3,
    // and the three bytes of the euro sign count as 1.
    ub4 written;
  };
  // The replacement follows the database's set: U+FFFD for AL32UTF8, the inverted question mark
  // for WE8ISO8859P1 and a plain question mark for US7ASCII. A malformed sequence can collapse
  // into one replacement, as the two overlong bytes do.
  const Case cases[] = {
      {"AL32UTF8", 873, "ab\xff", "ab\xef\xbf\xbd", 3},
      {"AL32UTF8", 873, "ab\xe2\x82", "ab\xef\xbf\xbd", 3},  // a trailing half character
      {"AL32UTF8", 873, "\xc0\xafx", "\xef\xbf\xbdx", 2},    // an overlong form
      {"AL32UTF8", 1, "a\xe9", "a\xef\xbf\xbd", 2},
      {"WE8ISO8859P1", 873, "\xe2\x82\xac", "\xc2\xbf", 1},   // the euro sign
      {"WE8ISO8859P1", 873, "a\xff", "a\xc2\xbf", 2},
      {"WE8ISO8859P1", 31, "caf\xe9", "caf\xc3\xa9", 4},
      {"US7ASCII", 31, "caf\xe9", "caf?", 4},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.database) + " " + std::to_string(c.csid));
    CharsetSession s(c.database);
    Lob clob(HXP_CLOB);
    // The write takes a non-const buffer, so the constant case is copied first.
    std::string bytes = c.bytes;
    // Goes in as a byte count and comes back as the number of characters written.
    ub4 amount = static_cast<ub4>(bytes.size());
    ASSERT_EQ(OCILobWrite(s.svc, s.err, clob.p, &amount, 1, bytes.data(), amount, OCI_ONE_PIECE,
                          nullptr, nullptr, c.csid, SQLCS_IMPLICIT),
              OCI_SUCCESS);
    EXPECT_EQ(amount, c.written);
    EXPECT_EQ(clob.contents(), c.stored);
  }
}

TEST_F(LobTest, FixedWidthAmountsCountCharactersAndLengthsCountUtf16Units) {
  // A write of amount 4 in UTF-16 takes four characters, eight bytes.
  Lob clob(HXP_CLOB);
  // Listing the elements avoids a terminator, so the size is exactly ten bytes, or five
  // characters. The first write uses eight of them.
  char utf16[] = {0, 'P', 0, 'O', 0, 'I', 0, 'N', 0, 'T'};
  ub4 amount = 4;
  ASSERT_EQ(OCILobWrite(svc, err, clob.p, &amount, 1, utf16, sizeof utf16, OCI_ONE_PIECE, nullptr,
                        nullptr, 1000, SQLCS_IMPLICIT),
            OCI_SUCCESS);
  EXPECT_EQ(amount, 4u);
  EXPECT_EQ(clob.contents(), "POIN");
  amount = 6;
  EXPECT_EQ(OCILobWrite(svc, err, clob.p, &amount, 1, utf16, sizeof utf16, OCI_ONE_PIECE, nullptr,
                        nullptr, 1000, SQLCS_IMPLICIT),
            OCI_ERROR)
      << "six characters need twelve bytes";

  // U+1F600 takes two UTF-16 units: twelve characters and it make 14.
  Lob smiley(HXP_CLOB, "POINT (1 2) \xf0\x9f\x98\x80");
  ub4 length = 0;
  ASSERT_EQ(OCILobGetLength(svc, err, smiley.p, &length), OCI_SUCCESS);
  EXPECT_EQ(length, 14u);
  char buf[32];
  // Position 13 is the first of the character's two UTF-16 units, so an amount of 2 covers one
  // whole character. In UTF-8 the result is four bytes, and amount reports that.
  amount = 2;
  ASSERT_EQ(OCILobRead(svc, err, smiley.p, &amount, 13, buf, sizeof buf, nullptr, nullptr, 873,
                       SQLCS_IMPLICIT),
            OCI_SUCCESS);
  EXPECT_EQ(std::string(buf, amount), "\xf0\x9f\x98\x80");
  amount = 2;
  ASSERT_EQ(OCILobRead(svc, err, smiley.p, &amount, 13, buf, sizeof buf, nullptr, nullptr, 1000,
                       SQLCS_IMPLICIT),
            OCI_SUCCESS);
  EXPECT_EQ(amount, 2u);
  // Amount is 2 units here, but the surrogate pair fills four bytes, so the comparison uses 4.
  EXPECT_EQ(std::string(buf, 4), std::string("\xd8\x3d\xde\x00", 4));
}

// An amount of 0 means everything from the offset on, and comes back as what was read: eight bytes
// from offset 3 of ten.
TEST_F(LobTest, ReadsOfAmountZeroReadToTheEnd) {
  Lob blob(HXP_BLOB, "0123456789");
  Lob clob(HXP_CLOB, "POINT (\xc3\xa9 1)");
  char buf[32];
  ub4 amount = 0;
  ASSERT_EQ(
      OCILobRead(svc, err, blob.p, &amount, 3, buf, sizeof buf, nullptr, nullptr, 0, SQLCS_IMPLICIT),
      OCI_SUCCESS);
  EXPECT_EQ(std::string(buf, amount), "23456789");
  amount = 0;
  ASSERT_EQ(OCILobRead(svc, err, clob.p, &amount, 1, buf, sizeof buf, nullptr, nullptr, 873,
                       SQLCS_IMPLICIT),
            OCI_SUCCESS);
  EXPECT_EQ(std::string(buf, amount), "POINT (\xc3\xa9 1)");
}

// A bad handle must be refused with OCI_INVALID_HANDLE, whether it is in the locator or the
// service context position.
TEST_F(LobTest, LocatorsThatAreNotLiveAreRefused) {
  OCILobLocator *gone = hxp_lob_create(HXP_BLOB);
  hxp_lob_free(gone);
  ub4 length = 0;
  // The address of a plain int stands for a non-null pointer that was never a locator.
  int not_a_locator = 0;
  EXPECT_EQ(OCILobGetLength(svc, err, reinterpret_cast<OCILobLocator *>(&not_a_locator), &length),
            OCI_INVALID_HANDLE);
  EXPECT_EQ(OCILobGetLength(svc, err, nullptr, &length), OCI_INVALID_HANDLE);
  Lob blob(HXP_BLOB, "x");
  // The environment is a live handle, but of the wrong kind for this argument, so being live is
  // not enough.
  EXPECT_EQ(OCILobGetLength(reinterpret_cast<OCISvcCtx *>(env), err, blob.p, &length),
            OCI_INVALID_HANDLE);
}

}  // namespace
