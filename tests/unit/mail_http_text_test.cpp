// Header encodings of mail messages, URL masking and download target paths.
#include <gtest/gtest.h>

#include "engine/text_util.h"
#include "platform/files.h"
#include "sysops/http.h"
#include "sysops/mime_words.h"

namespace orv {

namespace {

// Decodes standard base64 (test side, independent of the encoder).
std::string unbase64(const std::string& text) {
  static const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  uint32_t acc = 0;
  int bits = 0;
  for (char c : text) {
    if (c == '=') break;
    acc = (acc << 6) | static_cast<uint32_t>(digits.find(c));
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xFF);
    }
  }
  return out;
}

// The text of a header value made of encoded words, and the longest word.
std::string decodeWords(const std::string& value, size_t& longest) {
  std::string out;
  longest = 0;
  for (size_t pos = 0; (pos = value.find("=?UTF-8?B?", pos)) != std::string::npos;) {
    size_t end = value.find("?=", pos + 10);
    longest = std::max(longest, end + 2 - pos);
    out += unbase64(value.substr(pos + 10, end - pos - 10));
    pos = end + 2;
  }
  return out;
}

}  // namespace

TEST(MimeWords, Base64MatchesKnownVectors) {
  EXPECT_EQ(base64(""), "");
  EXPECT_EQ(base64("f"), "Zg==");
  EXPECT_EQ(base64("fo"), "Zm8=");
  EXPECT_EQ(base64("foobar"), "Zm9vYmFy");
  EXPECT_EQ(base64(std::string("\xff\x00\x80", 3)), "/wCA");
}

TEST(MimeWords, HeaderTextIsEncodedOnlyWhenNotAsciiAndNeverSplitsACharacter) {
  EXPECT_EQ(encodeHeaderText("Rapport du jour"), "Rapport du jour");
  EXPECT_EQ(encodeHeaderText("a\r\nBcc: x@y"), "a  Bcc: x@y");  // no header injection
  std::string accents;
  for (int i = 0; i < 40; ++i) accents += "été ";  // 280 bytes: several words
  size_t longest = 0;
  std::string encoded = encodeHeaderText(accents);
  EXPECT_EQ(decodeWords(encoded, longest), accents);
  EXPECT_LE(longest, 75u);
  EXPECT_NE(encoded.find("?=\r\n =?UTF-8?B?"), std::string::npos);
  // Each word decodes to whole UTF-8 characters on its own.
  for (size_t pos = 0; (pos = encoded.find("=?UTF-8?B?", pos)) != std::string::npos; pos += 10) {
    size_t end = encoded.find("?=", pos + 10);
    std::string word = unbase64(encoded.substr(pos + 10, end - pos - 10));
    EXPECT_NE(static_cast<unsigned char>(word.front()) & 0xC0, 0x80u);
    EXPECT_TRUE(static_cast<unsigned char>(word.back()) < 0x80 || (word.back() & 0xC0) == 0x80);
  }
}

TEST(MimeWords, MailboxesKeepTheirAddressAndEncodeOrQuoteTheName) {
  EXPECT_EQ(mailboxAddress(" Admin <admin@x.test> "), "admin@x.test");
  EXPECT_EQ(mailboxAddress(" admin@x.test "), "admin@x.test");
  EXPECT_EQ(encodeMailbox("admin@x.test"), "admin@x.test");
  EXPECT_EQ(encodeMailbox("Service IT <it@x.test>"), "Service IT <it@x.test>");
  EXPECT_EQ(encodeMailbox("Dupont, Jean <j@x.test>"), "\"Dupont, Jean\" <j@x.test>");
  size_t longest = 0;
  std::string encoded = encodeMailbox("Équipe <e@x.test>");
  EXPECT_EQ(decodeWords(encoded, longest), "Équipe");
  EXPECT_EQ(encoded.substr(encoded.size() - 11), " <e@x.test>");
}

TEST(MimeWords, AttachmentNamesUseFilenameStarWhenNotAscii) {
  EXPECT_EQ(attachmentDisposition("rapport.pdf"),
            "Content-Disposition: attachment; filename=\"rapport.pdf\"");
  EXPECT_EQ(attachmentDisposition("a \"b\".txt"),
            "Content-Disposition: attachment; filename=\"a \\\"b\\\".txt\"");
  EXPECT_EQ(attachmentDisposition("Résumé 1.txt"),
            "Content-Disposition: attachment; filename*=UTF-8''R%C3%A9sum%C3%A9%201.txt");
}

TEST(MimeWords, MailDateIsUtcInTheMessageFormat) {
  EXPECT_EQ(mailDate(0), "Thu, 1 Jan 1970 00:00:00 +0000");
  EXPECT_EQ(mailDate(951782400), "Tue, 29 Feb 2000 00:00:00 +0000");
  EXPECT_EQ(mailDate(1796866245), "Thu, 10 Dec 2026 01:30:45 +0000");
}

TEST(MaskUrlPasswords, HidesOnlyThePasswordOfEachUrl) {
  EXPECT_EQ(maskUrlPasswords("http://user:secret@host/f.msi"), "http://user:***@host/f.msi");
  EXPECT_EQ(maskUrlPasswords("a https://u:p@ss@h:8080/x and ftp://v:w@k"),
            "a https://u:***@h:8080/x and ftp://v:***@k");
  EXPECT_EQ(maskUrlPasswords("http://user@host/x"), "http://user@host/x");
  EXPECT_EQ(maskUrlPasswords("http://host/a@b:c"), "http://host/a@b:c");
  EXPECT_EQ(maskUrlPasswords("mail me: a@b.c"), "mail me: a@b.c");
}

TEST(DownloadTarget, AFolderTakesTheFileNameOfTheAddress) {
  EXPECT_EQ(downloadTarget("http://srv/dir/setup.msi", "C:\\temp\\"), "C:\\temp\\setup.msi");
  EXPECT_EQ(downloadTarget("http://srv/dir/setup.msi?x=1/2#top", "/tmp/"), "/tmp/setup.msi");
  EXPECT_EQ(downloadTarget("http://srv/dir/setup.msi", "C:\\temp\\other.msi"), "C:\\temp\\other.msi");
  EXPECT_EQ(downloadTarget("http://srv/", "C:\\temp\\"), "");
  EXPECT_EQ(downloadTarget("http://srv", "C:\\temp\\"), "");
}

}  // namespace orv
