// How a message looks on paper: the short header block and the text, for
// the printer (margins, page ends, word wrap, control strings), for a plain
// text file, and for a Sprint document with its own commands, prologue and
// index epilogue. Pure: bytes go into a string the caller sends on.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "msgbase/header_tests.h"
#include "msgbase/msg_text.h"
#include "msgbase/records.h"
#include "platform/system.h"

namespace tessel {

using TranslationTable = std::array<std::uint8_t, 256>;

// The printable width of every file.
inline constexpr int kFilePrintableWidth = 74;

// One print run's way of writing.
struct PrintSetup {
  bool printer = false;  // PRN; else a file
  bool sprint = false;   // a Sprint document (never for the printer)
  bool reply_linked = true;
  int printable_lines = 58;  // lines below the top margin of a page (printer only)
  int printable_width = kFilePrintableWidth;
  int left_margin = 0;  // blanks in front of every line (printer only)
  int top_margin = 0;   // empty lines above every message and page
  bool suppress_kludges = false;
  // The character table in use for text bytes; nullptr: bytes unchanged.
  const TranslationTable* translation = nullptr;
  // The printer's control strings (empty for files).
  std::string names_on, names_off, flags_on, flags_off;
  bool hex = false;  // reply-link numbers in hexadecimal
  CountryInfo country;
  ValidDateRange valid;
};

class MessageWriter {
 public:
  MessageWriter(const PrintSetup& setup, std::string& out) : setup_(setup), out_(out) {}
  MessageWriter(const MessageWriter&) = delete;
  MessageWriter& operator=(const MessageWriter&) = delete;

  // Written once at the start of a Sprint document.
  void SprintPrologue();
  // Written at the end of a Sprint document of more than one message.
  void SprintEpilogue();
  // One message: the header block and the text. folder_name is the name of
  // the header's folder, addresses the netmail address texts.
  void WriteMessage(const MsgHdr& header, std::string_view folder_name,
                    const AddressTexts& addresses, std::string_view text);

 private:
  void Put(std::string_view bytes) { out_.append(bytes); }
  void Put(char byte) { out_.push_back(byte); }
  void Margin();
  // Ends a header line; the page is not looked at.
  void HeaderLineEnd();
  // Ends a text line, with the page end of the printer.
  void TextLineEnd();
  char Translated(std::uint8_t byte) const;
  // Ordinary bytes and break characters that end no line, as they are
  // written.
  void WriteRun(std::string_view run);
  // Ordinary bytes and break characters from column col on, wrapped as
  // the text rules wrap them; col follows.
  void WriteSegment(std::string_view segment, int& col, int wrap_at);

  void PlainHeader(const MsgHdr& header, std::string_view folder_name,
                   const AddressTexts& addresses);
  void SprintHeader(const MsgHdr& header, std::string_view folder_name,
                    const AddressTexts& addresses);
  void PlainText(std::string_view text);
  void SprintText(std::string_view text);
  // "#", number, blanks to the ninth character, the posting date and the
  // questionable-date mark.
  void PutNumberAndDate(const MsgHdr& header);
  // The normalised name and the netmail address in parentheses.
  void PutNameNotes(const MsgHdr& header, const std::string& name, const std::string& address);
  // "File(s): " and the file names as they stand for a netmail with
  // attached files (they are paths), else "Subject: " and the subject
  // without its reply junk.
  void PutSubjectLine(const MsgHdr& header);
  const std::string& CleanSubject(const std::string& subject);
  // The flag words, cut to their place.
  const std::string& FlagText(const MsgHdr& header);

  const PrintSetup& setup_;
  std::string& out_;
  int lines_ = 0;
  // The subjects without their junk, as they were met (bounded).
  static constexpr std::size_t kCacheEntries = 4096;
  std::unordered_map<std::string, std::string> subjects_;
  std::unordered_map<std::uint16_t, std::string> flags_;
  std::string last_date_;
  bool last_date_questionable_ = false;
};

}  // namespace tessel
