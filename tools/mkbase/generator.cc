// The sample-base generator. Everything drawn comes from one seeded
// generator of our own, so a seed gives the same bytes on every machine.
#include "tools/mkbase/generator.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

#include "msgbase/index_rebuild.h"
#include "msgbase/msg_text.h"
#include "tools/mkbase/ini_text.h"
#include "tools/mkbase/rng.h"
#include "tools/mkbase/word_pools.h"

namespace tessel::mkbase {

namespace {

// A network address as text is zone:net/node, with the point added only when it is not 0:
// 2:2490/1, but 2:2490/1.5 for point 5.
struct Address {
  int zone = 2;
  int net = 2490;
  int node = 1;
  int point = 0;
  std::string Text() const {
    std::string s = std::to_string(zone) + ":" + std::to_string(net) + "/" + std::to_string(node);
    if (point != 0) {
      s += "." + std::to_string(point);
    }
    return s;
  }
};

// Changes A to Z only, whatever the locale; bytes above 127 pass through unchanged.
std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return s;
}

// Keeps the last two digits, which is how a full year becomes the YY of a stored date: 1994 gives
// "94".
std::string TwoDigits(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", v % 100);
  return b;
}

// Civil date of a day count from 1 January 1970.
void CivilFromDays(int z, int* year, int* month, int* day) {
  // Moves day 0 to 1 March of year 0, so that a leap day is the last day of its counted year and
  // the month arithmetic need not know about it. Day 8766 becomes 728234: era 4, day 143846 of the
  // era, year 393 of the era, day 306 of that year, month index 10. That is day 1 of month 1, and
  // as January belongs to the next civil year, 1600 + 393 + 1 = 1994.
  z += 719468;
  const int era = (z >= 0 ? z : z - 146096) / 146097;
  const int doe = z - era * 146097;
  const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int mp = (5 * doy + 2) / 153;
  *day = doy - (153 * mp + 2) / 5 + 1;
  *month = mp < 10 ? mp + 3 : mp - 9;
  *year = yoe + era * 400 + (*month <= 2 ? 1 : 0);
}

// Blocks the drawn text lengths aim to fill: short of the 65536 that
// MSGTXT.BBS can address, so a full-sized base never has a text cut.
constexpr std::uint32_t kTextBlockPool = 64000;

constexpr int kFirstDay = 8766;  // 1 January 1994
// Day offsets run from 0 to 1094 at most, so the latest regular date is 30 December 1996, 1996
// being a leap year.
constexpr int kDaySpan = 1095;   // three years of traffic

std::string PersonName(Rng& rng) {
  return std::string(rng.Pick(kFirstNames)) + " " + std::string(rng.Pick(kLastNames));
}

// Without a blank, find gives npos and the minimum takes the whole name. An empty name gives an
// empty word, which Body turns into "All" in its greeting.
std::string FirstWord(std::string_view name) {
  return std::string(name.substr(0, std::min(name.size(), name.find(' '))));
}

// The kinds a message belongs to; a duplicate inherits those of its original.
enum Case : unsigned {
  // One bit for each kind, so that a message can belong to several; Record turns the bits into the
  // index lists of the Summary.
  kNetmailCase = 1u << 0,
  kUnreadCase = 1u << 1,
  kLowerCase = 1u << 2,
  kHandleCase = 1u << 3,
  kJunkCase = 1u << 4,
  kIllegalCase = 1u << 5,
  kDateCase = 1u << 6,
  kUndefinedCase = 1u << 7,
};

// A message while the base is being drawn. The msgid is kept apart from the text so that a reply
// can quote it, and the author because the point has no place among the header fields filled here.
struct Draft {
  MsgHdr header;
  std::string text;
  std::string msgid;
  Address author;
  std::string plain_subject;  // before junk or illegal characters were added
  unsigned cases = 0;
};

// Draws all messages in memory; WriteSampleBase then places the texts in blocks and writes the
// files. MakeMessage and MakeDuplicate each append exactly one draft, so the draft at index i has
// message number i + 1. The options are held by reference and must outlive the generator.
class Generator {
 public:
  explicit Generator(const Options& options) : o_(options), rng_(options.seed) {
    own_.zone = o_.zone;
    own_.net = o_.net;
    own_.node = o_.node;
    own_.point = o_.point;
  }

  Summary Run();

 private:
  Address RandomAddress() {
    Address a;
    // Mostly the own zone, else one of 1 .. 6, which may again be the own zone.
    a.zone = rng_.Percent(90) ? o_.zone : 1 + rng_.Below(6);
    a.net = rng_.Pick(kNets);
    a.node = 1 + rng_.Below(400);
    a.point = rng_.Percent(20) ? 1 + rng_.Below(30) : 0;
    return a;
  }
  // The serial and the domain chance are drawn even when the domain is empty, so leaving out the
  // domain does not shift the draws that follow.
  std::string MsgIdFor(const Address& a) {
    char serial[16];
    std::snprintf(serial, sizeof serial, "%08x", static_cast<unsigned>(rng_.Next()));
    std::string id = a.Text();
    // Without a domain the address stands alone.
    if (rng_.Percent(30) && !o_.domain.empty()) {
      id += "@" + o_.domain;
    }
    return id + " " + serial;
  }
  // Folder 1 is the netmail folder, so with 12 folders echomail goes to 2 .. 12. With a single
  // folder there is no other choice and both kinds share folder 1.
  int EchoBoard() { return o_.folders > 1 ? 2 + rng_.Below(o_.folders - 1) : 1; }
  std::string Body(const Draft& d, const Draft* parent, std::size_t target, std::string_view eol);
  void MakeMessage(std::uint32_t i);
  void MakeDuplicate(std::uint32_t i, std::uint32_t of);
  // The lists hold indexes counted from 0, not message numbers, and i goes into the list of each
  // bit that is set.
  void Record(std::uint32_t i, unsigned cases) {
    const std::pair<unsigned, std::vector<std::uint32_t>*> kLists[] = {
        {kNetmailCase, &s_.netmail},         {kUnreadCase, &s_.unread_to_sysop},
        {kLowerCase, &s_.lower_case_names},  {kHandleCase, &s_.handles},
        {kJunkCase, &s_.subject_junk},       {kIllegalCase, &s_.illegal_chars},
        {kDateCase, &s_.questionable_dates}, {kUndefinedCase, &s_.undefined_folders}};
    for (const auto& [bit, list] : kLists) {
      if ((cases & bit) != 0) {
        list->push_back(i);
      }
    }
  }

  const Options& o_;
  // The one source of chance for the messages. Adding, dropping or moving a draw changes
  // everything drawn after it for the same seed.
  Rng rng_;
  Address own_;
  std::vector<Draft> drafts_;
  // For each folder, the indexes of the messages that may still get a reply. The extra element
  // lets the folder number 1 .. 200 be the index, and undefined folders have their lists here too.
  std::vector<std::vector<std::uint32_t>> open_threads_ =
      std::vector<std::vector<std::uint32_t>>(kFolderCount + 1);
  // Blocks taken by the drafts so far; MakeMessage and Run plan the remaining lengths with it, so
  // whatever appends a draft must add to it.
  std::uint32_t blocks_used_ = 0;
  Summary s_;
};

// Builds greeting, optional quote, paragraphs and signature. The target is a length in bytes for
// this part alone, without kludges and tail; a small target is exceeded, since greeting, one
// sentence and signature are written in any case.
std::string Generator::Body(const Draft& d, const Draft* parent, std::size_t target,
                            std::string_view eol) {
  std::string t;
  const MsgHdr& h = d.header;
  const std::string to_first = FirstWord(h.whoto);
  t += "Hello " + (to_first.empty() ? std::string("All") : to_first) + ",";
  t += eol;
  t += eol;
  if (parent != nullptr) {
    // Only the first letter of the parent's author is quoted, with X standing in for an empty
    // name.
    const std::string initials =
        std::string(1, parent->header.whofrom.empty() ? 'X' : parent->header.whofrom[0]);
    t += " " + initials + "> " + std::string(rng_.Pick(kSentences));
    t += eol;
    t += eol;
  }
  // Paragraphs of sentences up to the target length, at least one
  // sentence; long lines are wrapped with soft returns where an editor
  // would have broken them.
  const std::string signature = "Regards, " + FirstWord(h.whofrom) + std::string(eol);
  const bool soft = rng_.Percent(40);
  std::string paragraph;
  std::size_t line_start = 0;
  int room = 1 + rng_.Below(4);  // sentences left in this paragraph
  bool first = true;
  // The soft returns are left out of the length planning, so a seed draws
  // the same messages whether a text is wrapped or not.
  std::size_t soft_bytes = 0;
  for (;;) {
    const std::string_view sentence = rng_.Pick(kSentences);
    const std::size_t ends = 2 * eol.size();
    // Tests before adding whether the sentence, a blank, the two line ends that close a paragraph
    // and the signature still fit, so after the first sentence the length without soft returns
    // never passes the target. The sentence that no longer fits is dropped, though its draw is
    // spent.
    if (!first &&
        t.size() + paragraph.size() - soft_bytes + 1 + sentence.size() + ends + signature.size() >
            target) {
      break;
    }
    first = false;
    if (!paragraph.empty()) {
      // Breaks fall between sentences only. With 45 characters on the line, a sentence of 30 makes
      // 75, more than 70, and starts a new line; a single sentence over 70 stays whole.
      if (soft && paragraph.size() - line_start + sentence.size() > 70) {
        // The blank stays in front of the soft return: readers never show
        // the soft return, and the words must not run together.
        paragraph += ' ';
        paragraph += kSoftReturn;
        ++soft_bytes;
        line_start = paragraph.size();
      } else {
        paragraph += ' ';
      }
    }
    paragraph += sentence;
    // A paragraph is closed after 1 .. 4 sentences. Resetting line_start goes with clearing the
    // paragraph, since it is an offset into it and the subtraction above is unsigned.
    if (--room == 0) {
      t += paragraph;
      t += eol;
      t += eol;
      paragraph.clear();
      line_start = 0;
      room = 1 + rng_.Below(4);
    }
  }
  // Closes a paragraph that the target cut short; after a full one there is nothing left, and no
  // empty paragraph is added.
  if (!paragraph.empty()) {
    t += paragraph;
    t += eol;
    t += eol;
  }
  t += signature;
  return t;
}
// Fills the header first, then kludges and tail, and the body last, because its length is what the
// other two leave of the drawn total. The parent's draft is changed as well when the message
// becomes a reply.
void Generator::MakeMessage(std::uint32_t i) {
  Draft d;
  MsgHdr& h = d.header;
  // ValidateOptions limits the count to 32767, so i + 1 fits the signed 16-bit number.
  h.msgnum = static_cast<std::int16_t>(i + 1);
  const bool netmail = rng_.Percent(5);
  h.board = static_cast<std::uint8_t>(netmail ? 1 : EchoBoard());
  // With 12 defined folders this gives 13 .. 200. The test against kFolderCount comes before the
  // draw, as with all 200 defined there is no undefined folder and the range would be empty.
  if (!netmail && o_.scan_cases && o_.folders < kFolderCount && rng_.Percent(1)) {
    h.board = static_cast<std::uint8_t>(o_.folders + 1 + rng_.Below(kFolderCount - o_.folders));
    d.cases |= kUndefinedCase;
  }

  int y = 0, m = 0, day = 0;
  // Spreads the messages evenly over the days, so dates never go back as numbers rise. Message
  // index 250 of 500 lies 250 * 1095 / 500 = 547 days after the first, on 07-02-95.
  CivilFromDays(kFirstDay + static_cast<int>(std::int64_t{i} * kDaySpan / o_.messages), &y, &m,
                &day);
  h.postdate = TwoDigits(m) + "-" + TwoDigits(day) + "-" + TwoDigits(y);
  if (o_.scan_cases && rng_.Percent(1)) {
    h.postdate = std::string(rng_.Pick(kBadDates));
    d.cases |= kDateCase;
  }
  h.posttime = TwoDigits(rng_.Below(24)) + ":" + TwoDigits(rng_.Below(60));

  // Who wrote it: a remote author, or this system's operator (local
  // echomail, and half of the netmail, which then went out from here).
  const bool to_sysop = rng_.Percent(4);
  // Mail to the operator is never outgoing, and below never local either, so it always comes from
  // a remote author.
  const bool outgoing = netmail && !to_sysop && rng_.Percent(50);
  const bool local = outgoing || (!netmail && !to_sysop && rng_.Percent(5));
  d.author = local ? own_ : RandomAddress();
  h.whofrom = local ? o_.user : PersonName(rng_);
  if (local) {
    h.msgattr |= kMsgLocal;
  }
  // The two name cases exclude each other: the handle is drawn only when the name was not turned
  // to lower case. The operator's own name is left alone.
  if (!local && o_.scan_cases && rng_.Percent(2)) {
    h.whofrom = Lower(h.whofrom);
    d.cases |= kLowerCase;
  } else if (!local && o_.scan_cases && rng_.Percent(2)) {
    h.whofrom = std::string(rng_.Pick(kHandles));
    d.cases |= kHandleCase;
  }
  if (to_sysop) {
    h.whoto = o_.user;
  } else if (netmail || rng_.Percent(35)) {
    h.whoto = PersonName(rng_);
  } else {
    h.whoto = "All";
  }

  // A reply continues an open thread of the same folder.
  Draft* parent = nullptr;
  auto& threads = open_threads_[h.board];
  if (!threads.empty() && rng_.Percent(30)) {
    // Picks among the newest eight open messages: with 20 open, one of the positions 12 .. 19;
    // with 3 open, any of them.
    const std::size_t pick =
        threads.size() - 1 -
        static_cast<std::size_t>(rng_.Below(std::min<int>(8, static_cast<int>(threads.size()))));
    const std::uint32_t p = threads[pick];
    // The pointer holds because drafts_ does not grow before the push_back at the end of this
    // method; it must not be used after that.
    parent = &drafts_[p];
    // A header has room for one nextreply, so an answered message leaves the list and a thread
    // stays a chain without branches.
    threads.erase(threads.begin() + static_cast<std::ptrdiff_t>(pick));
    parent->header.nextreply = static_cast<std::uint16_t>(h.msgnum);
    h.prevreply = static_cast<std::uint16_t>(parent->header.msgnum);
    // Taken from the plain subject, so that a junk prefix or an illegal character of the parent is
    // not passed down the thread.
    h.subject = parent->plain_subject;
    s_.replies.push_back(i);
  } else {
    h.subject = std::string(rng_.Pick(kSubjects));
  }
  d.plain_subject = h.subject;
  if (o_.scan_cases && rng_.Percent(3)) {
    h.subject = std::string(rng_.Pick(kJunkPrefixes)) + h.subject;
    d.cases |= kJunkCase;
  }
  if (o_.scan_cases && rng_.Percent(1)) {
    // A control or high byte where only 32 .. 126 belong.
    static constexpr std::array<char, 4> kIllegal = {'\t', '\x07', '\xE1', '\x84'};
    // Names that are scan cases of their own keep their form.
    const bool name_case = (d.cases & (kLowerCase | kHandleCase)) != 0;
    // A lower-case or handle-like name sends the byte to the subject without a draw; otherwise
    // subject and name are equally likely.
    std::string& field = name_case || rng_.Percent(50) ? h.subject : h.whofrom;
    // The position runs from 0 to the length inclusive, so the byte can also land at the end, and
    // an empty field would be no problem.
    field.insert(static_cast<std::size_t>(rng_.Below(static_cast<int>(field.size()) + 1)), 1,
                 rng_.Pick(kIllegal));
    d.cases |= kIllegalCase;
  }

  h.orignet = static_cast<std::uint16_t>(d.author.net);
  h.orignode = static_cast<std::uint16_t>(d.author.node);
  h.origzone = static_cast<std::uint8_t>(d.author.zone);
  // Echomail keeps this system as its destination; netmail writes its own addresses over these
  // fields further down.
  h.destnet = static_cast<std::uint16_t>(own_.net);
  h.destnode = static_cast<std::uint16_t>(own_.node);
  h.destzone = static_cast<std::uint8_t>(own_.zone);
  h.timesread = static_cast<std::uint16_t>(rng_.Below(20));
  if (netmail) {
    h.msgattr |= kMsgNetmail | kMsgPrivate;
    if (rng_.Percent(30)) {
      h.netattr |= kNetKillSent;
    }
    if (rng_.Percent(10)) {
      h.netattr |= kNetCrash;
    }
    if (rng_.Percent(5)) {
      h.netattr |= kNetFileAttach;
    }
    d.cases |= kNetmailCase;
  }
  // Mail to the operator never gets the received mark, which is what makes it count as unread.
  if (to_sysop) {
    d.cases |= kUnreadCase;
  } else if (rng_.Percent(40)) {
    h.msgattr |= kMsgReceived;
  }
  // Applies to the body, the tear line and the origin line; kludges, SEEN-BY and PATH end in a
  // bare CR in either case.
  const std::string_view eol = rng_.Percent(10) ? "\r\n" : "\r";
  std::string kludges;
  if (netmail) {
    const Address from = d.author;
    // The author of outgoing netmail is this system, so the other end is drawn here; incoming
    // netmail is addressed to this system.
    const Address to = outgoing ? RandomAddress() : own_;
    h.origzone = static_cast<std::uint8_t>(from.zone);
    h.orignet = static_cast<std::uint16_t>(from.net);
    h.orignode = static_cast<std::uint16_t>(from.node);
    h.destzone = static_cast<std::uint8_t>(to.zone);
    h.destnet = static_cast<std::uint16_t>(to.net);
    h.destnode = static_cast<std::uint16_t>(to.node);
    // The destination stands before the origin, both without a point. Points follow in lines of
    // their own, and only when they are not 0.
    kludges += std::string(kIntlKludge) + " " + std::to_string(to.zone) + ":" +
               std::to_string(to.net) + "/" + std::to_string(to.node) + " " +
               std::to_string(from.zone) + ":" + std::to_string(from.net) + "/" +
               std::to_string(from.node) + "\r";
    if (from.point != 0) {
      // The literal is split because F is a hex digit: written as one, the escape would read on as
      // \x01F and swallow the first letter.
      kludges +=
          "\x01"
          "FMPT " +
          std::to_string(from.point) + "\r";
    }
    if (to.point != 0) {
      kludges +=
          "\x01"
          "TOPT " +
          std::to_string(to.point) + "\r";
    }
  }
  d.msgid = MsgIdFor(d.author);
  kludges += std::string(kMsgIdKludge) + d.msgid + "\r";
  if (parent != nullptr && !parent->msgid.empty()) {
    kludges += std::string(kReplyKludge) + parent->msgid + "\r";
  }
  kludges += "\x01PID: Tessel mkbase\r";

  std::string tail;
  if (!netmail) {
    tail += std::string("--- Tessel mkbase") + std::string(eol);
    tail += std::string(kOriginPrefix) + std::string(rng_.Pick(kSystemNames)) + " (" +
            d.author.Text() + ")" + std::string(eol);
    tail += "SEEN-BY: " + std::to_string(own_.net) + "/" + std::to_string(own_.node) + " " +
            std::to_string(d.author.node) + "\r";
    tail +=
        "\x01PATH: " + std::to_string(d.author.net) + "/" + std::to_string(d.author.node) + "\r";
  }

  // Text lengths are drawn so that the base stays within the 65536 blocks
  // MSGTXT.BBS can address.
  const std::uint32_t remaining = static_cast<std::uint32_t>(o_.messages) - i;
  // The fair share of blocks for each message still to come. At the start of 500 messages it is
  // 64000 / 500 = 128; for 32767 messages it is 1. It never falls below 1, even when the pool is
  // used up.
  const std::uint32_t budget = std::max<std::uint32_t>(
      1, (kTextBlockPool - std::min(blocks_used_, kTextBlockPool)) / remaining);
  // Drawing evenly from 1 .. 2 * budget - 1 uses the budget on average: a budget of 3 gives 1 ..
  // 5. With a budget of 1 the only choice is one block, and 12 caps the length in small bases.
  const int max_blocks = static_cast<int>(std::min<std::uint32_t>(12, 2 * budget - 1));
  const int blocks = 1 + rng_.Below(max_blocks);
  const std::size_t fixed = kludges.size() + tail.size();
  // All blocks but the last count as full, and the last gets 60 .. 239 bytes, which leaves some
  // room in it for soft returns.
  const std::size_t target_total = static_cast<std::size_t>(blocks - 1) * txt::kTextMax + 60 +
                                   static_cast<std::size_t>(rng_.Below(180));
  // The comparison also keeps the unsigned subtraction from wrapping when kludges and tail are
  // longer than the drawn total.
  const std::size_t target = target_total > fixed + 40 ? target_total - fixed : 40;
  d.text = kludges + Body(d, parent, target, eol) + tail;
  // Unread mail for the system operator is never deleted: it is what the
  // operator still has to read.
  if (rng_.Percent(3) && !to_sysop) {
    h.msgattr |= kMsgDeleted;
    s_.deleted.push_back(i);
  } else {
    // Only messages that are not deleted are open for replies, so no prevreply names a deleted
    // message. A reply may itself be deleted, and its parent's nextreply then still names it.
    open_threads_[h.board].push_back(i);
  }
  Record(i, d.cases);
  drafts_.push_back(std::move(d));
  // Blocks rounded up: 255 bytes take one, 256 take two. The draft has been moved by now, so the
  // size is read from its new place.
  blocks_used_ +=
      static_cast<std::uint32_t>((drafts_.back().text.size() + txt::kTextMax - 1) / txt::kTextMax);
}

// Text, MSGID, names and dates stay the same, as do the cases, so the copy also appears in the
// case lists of its original. It never enters open_threads_, so no reply is linked to it.
void Generator::MakeDuplicate(std::uint32_t i, std::uint32_t of) {
  Draft d = drafts_[of];
  d.header.msgnum = static_cast<std::int16_t>(i + 1);
  d.header.msgattr = static_cast<std::uint8_t>(d.header.msgattr & ~kMsgDeleted);
  // The neighbours in the thread name the original's number. Copied links would point at messages
  // that do not point back.
  d.header.prevreply = 0;
  d.header.nextreply = 0;
  blocks_used_ += static_cast<std::uint32_t>((d.text.size() + txt::kTextMax - 1) / txt::kTextMax);
  Record(i, d.cases);
  drafts_.push_back(std::move(d));
  s_.duplicates.push_back(i);
}

Summary Generator::Run() {
  drafts_.reserve(static_cast<std::size_t>(o_.messages));
  for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(o_.messages); ++i) {
    const bool dupe = o_.scan_cases && i > 0 && rng_.Percent(1);
    std::uint32_t of = 0;
    if (dupe) {
      // The original may be any earlier message, even one that is itself a duplicate.
      of = static_cast<std::uint32_t>(rng_.Below(static_cast<int>(i)));
    }
    const std::uint32_t remaining = static_cast<std::uint32_t>(o_.messages) - i;
    const std::uint32_t free_blocks = kTextBlockPool - std::min(blocks_used_, kTextBlockPool);
    // A duplicate cannot be shortened like a drawn text, so its original must fit the share of
    // blocks left for each remaining message. With 32767 messages that share starts at 1, and only
    // one-block texts qualify. When it does not fit, an ordinary message takes the place, so the
    // count still comes out right.
    const bool fits =
        dupe && !IsDeleted(drafts_[of].header) &&
        (drafts_[of].text.size() + txt::kTextMax - 1) / txt::kTextMax <= free_blocks / remaining;
    if (fits) {
      MakeDuplicate(i, of);
    } else {
      MakeMessage(i);
    }
  }
  // The three lists run in parallel: the same index means the same message in headers, texts and
  // msgids.
  for (Draft& d : drafts_) {
    s_.headers.push_back(std::move(d.header));
    s_.texts.push_back(std::move(d.text));
    s_.msgids.push_back(std::move(d.msgid));
  }
  drafts_.clear();
  // Moves the member out, as returning it plainly would copy all texts. The generator is spent
  // after one Run.
  return std::move(s_);
}

Status WriteFile(FileSystem& fs, const std::string& path, std::span<const std::uint8_t> data) {
  Status st = WriteWholeFile(fs, path, data);
  if (!st) {
    return Status::Error("Unable to write " + path + ": " + st.message());
  }
  return Status::Ok();
}

Status WriteFile(FileSystem& fs, const std::string& path, std::string_view text) {
  return WriteFile(fs, path,
                   std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace

// The limits follow from what the numbers are stored in: a signed 16-bit message number, an 8-bit
// zone, 16-bit net and node. The code after this casts without further checks.
Status ValidateOptions(const Options& o) {
  if (o.messages < 1 || o.messages > kMaxMessages) {
    return Status::Error("the number of messages must be 1 .. 32767");
  }
  if (o.folders < 1 || o.folders > kFolderCount) {
    return Status::Error("the number of folders must be 1 .. 200");
  }
  if (o.user.empty() || o.user.size() > 35) {
    return Status::Error("the user name must be 1 .. 35 characters");
  }
  if (o.zone < 1 || o.zone > 255 || o.net < 0 || o.net > 65535 || o.node < 0 || o.node > 65535 ||
      o.point < 0 || o.point > 65535) {
    return Status::Error("the address must be zone 1 .. 255, net, node and point 0 .. 65535");
  }
  return Status::Ok();
}

namespace {

// One *.MSG file as mailers write it: the 190-byte header (texts with a
// zero behind them, numbers little-endian), the text and a closing zero.
std::vector<std::uint8_t> MsgFileBytes(const std::string& from, const std::string& to,
                                       const std::string& subject, const std::string& date,
                                       const Address& orig, const Address& dest,
                                       std::uint16_t attribute, const std::string& text) {
  // The zero fill supplies the padding behind each header text and the closing zero behind the
  // message text.
  std::vector<std::uint8_t> b(190 + text.size() + 1, 0);
  auto put_text = [&](std::size_t at, std::size_t size, const std::string& t) {
    // Copies one byte less than the field holds, so a zero always remains at its end: a 36-byte
    // name field takes 35 characters.
    std::copy_n(t.begin(), std::min(t.size(), size - 1),
                b.begin() + static_cast<std::ptrdiff_t>(at));
  };
  auto put16 = [&](std::size_t at, int v) {
    // Low byte first: 2490, or 0x09BA, is stored as BA 09.
    b[at] = static_cast<std::uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
  };
  put_text(0, 36, from);
  put_text(36, 36, to);
  put_text(72, 72, subject);
  put_text(144, 20, date);
  // The destination comes first for the nodes but second for the nets. Zone and point are not
  // stored in this header; where needed, they travel in the kludge lines of the text.
  put16(166, dest.node);
  put16(168, orig.node);
  put16(172, orig.net);
  put16(174, dest.net);
  put16(186, attribute);
  std::copy(text.begin(), text.end(), b.begin() + 190);
  return b;
}

// "20 Dec 93  14:05:00" of a stored MM-DD-YY date and HH:MM time.
std::string MsgDateOf(const MsgHdr& h) {
  // The date must have all 8 characters, as substr throws when it starts past the end;
  // WriteInbound checks this first. The clamp keeps the lookup inside the table: month 12 reads
  // from offset 33, "Dec", and text that is no number counts as 0 and reads as "Jan".
  const int month = std::atoi(h.postdate.substr(0, 2).c_str());
  constexpr std::string_view kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const std::string name(
      kMonths.substr(static_cast<std::size_t>(std::clamp(month, 1, 12) - 1) * 3, 3));
  return h.postdate.substr(3, 2) + " " + name + " " + h.postdate.substr(6, 2) + "  " + h.posttime +
         ":00";
}

// The inbound netmail of the options into the netmail directory.
Status WriteInbound(FileSystem& fs, const Options& o, Summary& s) {
  // A generator of its own, seeded differently, so that the number of inbound files has no
  // influence on the messages of the base.
  Rng rng(o.seed ^ 0x5EED1B0Bu);
  const Address own{o.zone, o.net, o.node, o.point};
  int number = 2;  // 1.msg is the tossers' highwater mark
  auto write = [&](const std::vector<std::uint8_t>& bytes) -> Status {
    const std::string name = std::to_string(number++) + ".msg";
    s.inbound_files.push_back(name);
    return WriteFile(fs, JoinPath(s.netmail_dir, name), bytes);
  };
  constexpr std::uint16_t kPrivate = 1;
  int left = o.inbound_netmail;
  // A netmail to the operator the base holds already, posted at an hour
  // that reads the same in both time forms.
  for (std::size_t n = 0; n < s.headers.size() && left > 0; ++n) {
    const MsgHdr& h = s.headers[n];
    // Comparing the times as text works because hours always have two digits.
    if (h.board != 1 || IsDeleted(h) || h.whoto != o.user || h.posttime < "10:00" ||
        h.postdate.size() != 8) {
      continue;
    }
    Address from{h.origzone, h.orignet, h.orignode, 0};
    // The text goes out with its kludges, so the file carries the same MSGID as the message in the
    // base.
    if (Status st = write(MsgFileBytes(h.whofrom, h.whoto, h.subject, MsgDateOf(h), from, own,
                                       kPrivate, s.texts[n]));
        !st) {
      return st;
    }
    --left;
    break;
  }
  // When the base has no netmail that suits, the first step uses up nothing, and the loop below
  // makes one more new message instead, so the total stays as asked.
  if (left > 0) {
    Address mailer{o.zone, o.net, 2, 0};
    if (Status st = write(MsgFileBytes("ArcMail", o.user, "Mail bundle sent", "02 Jan 97  09:58:12",
                                       mailer, own, kPrivate, "Bundle 0A1B2C3D.MO0 sent.\r"));
        !st) {
      return st;
    }
    --left;
  }
  for (; left > 0; --left) {
    const std::string from =
        std::string(rng.Pick(kFirstNames)) + " " + std::string(rng.Pick(kLastNames));
    Address orig{rng.Percent(70) ? o.zone : 1, rng.Pick(kNets), 1 + rng.Below(400), 0};
    std::string text;
    // Only mail from another zone needs its zones spelled out, as the header does not hold them.
    if (orig.zone != own.zone) {
      text += "\x01INTL " + std::to_string(own.zone) + ":" + std::to_string(own.net) + "/" +
              std::to_string(own.node) + " " + std::to_string(orig.zone) + ":" +
              std::to_string(orig.net) + "/" + std::to_string(orig.node) + "\r";
    }
    char serial[16];
    std::snprintf(serial, sizeof serial, "%08x", static_cast<unsigned>(rng.Next()));
    text += "\x01MSGID: " + orig.Text() + " " + serial + "\r";
    text += "Hello " + FirstWord(o.user) + ",\r\r";
    for (int i = 0, lines = 1 + rng.Below(4); i < lines; ++i)
      text += std::string(rng.Pick(kSentences)) + "\r";
    text += "\rRegards, " + FirstWord(from) + "\r";
    // Days 02 .. 28 of January 1997, which is later than any regular date in the base.
    const std::string date = TwoDigits(2 + rng.Below(27)) + " Jan 97  " +
                             TwoDigits(8 + rng.Below(12)) + ":" + TwoDigits(rng.Below(60)) + ":" +
                             TwoDigits(rng.Below(60));
    if (Status st = write(MsgFileBytes(from, o.user, std::string(rng.Pick(kSubjects)), date, orig,
                                       own, kPrivate, text));
        !st) {
      return st;
    }
    // Counts the new messages only, not the copy or the ArcMail notice, so it can be smaller than
    // the number of inbound files.
    ++s.inbound_new;
  }
  return Status::Ok();
}

// TAGNAMES.TXT with the From names of the first live messages, each once,
// so the names list finds their messages.
Status WriteNamesList(FileSystem& fs, const Options& o, Summary& s) {
  // Without names there is no file, and names_list_path stays empty.
  if (o.tag_names <= 0) {
    return Status::Ok();
  }
  std::string text = ";\r\n; Names whose messages Alt-K tags\r\n;\r\n";
  for (const MsgHdr& h : s.headers) {
    if (static_cast<int>(s.tag_names.size()) >= o.tag_names) {
      break;
    }
    // The list ends up shorter than asked when the base has too few different names.
    if (IsDeleted(h) || h.whofrom.empty() ||
        std::find(s.tag_names.begin(), s.tag_names.end(), h.whofrom) != s.tag_names.end()) {
      continue;
    }
    s.tag_names.push_back(h.whofrom);
    text += "  " + h.whofrom + "\r\n";
  }
  s.names_list_path = JoinPath(s.base_dir, "TAGNAMES.TXT");
  return WriteFile(fs, s.names_list_path, text);
}

}  // namespace

// Builds all base files in memory before writing the first, so that header, text and index images
// come from the same data. The INI comes last because IniText reads the Summary, which the steps
// before it fill with paths, inbound files and names. A failed write ends the work and leaves the
// files written so far.
Result<Summary> WriteSampleBase(FileSystem& fs, const std::string& dir, const Options& o) {
  Status valid = ValidateOptions(o);
  if (!valid) {
    return valid;
  }
  if (!fs.IsDirectory(dir)) {
    Status made = fs.MakeDirectory(dir);
    if (!made) {
      return Status::Error("Unable to make directory " + dir + ": " + made.message());
    }
  }
  const std::string base_dir = o.base_subdir.empty() ? dir : JoinPath(dir, o.base_subdir);
  if (!fs.IsDirectory(base_dir)) {
    Status made = fs.MakeDirectory(base_dir);
    if (!made) {
      return Status::Error("Unable to make directory " + base_dir + ": " + made.message());
    }
  }

  Generator generator(o);
  Summary s = generator.Run();
  s.base_dir = base_dir;
  s.netmail_dir = JoinPath(dir, o.netmail_name);
  s.ini_path = JoinPath(dir, o.ini_name);
  for (int b = 1; b <= o.folders; ++b) {
    s.folder_names.push_back(FolderName(b));
  }

  // MSGTXT.BBS: every block but a text's last holds 255 bytes.
  std::vector<std::uint8_t> txt;
  std::uint32_t next_block = 0;
  for (std::size_t n = 0; n < s.headers.size(); ++n) {
    std::string& text = s.texts[n];
    std::uint32_t blocks =
        static_cast<std::uint32_t>((text.size() + txt::kTextMax - 1) / txt::kTextMax);
    // The drawn lengths keep within the addressable blocks; this only guards.
    const std::uint32_t room = kMaxBlockNumber + 1 - next_block;
    if (blocks > room) {
      blocks = room;
      // The text is cut along with its blocks, so the Summary matches what is stored.
      text.resize(std::size_t{blocks} * txt::kTextMax);
    }
    MsgHdr& h = s.headers[n];
    // With no block left, next_block is one past the highest number; the minimum keeps the start
    // within range for a text of zero blocks.
    h.startblock = static_cast<std::uint16_t>(std::min(next_block, kMaxBlockNumber));
    h.numblocks = static_cast<std::uint16_t>(blocks);
    for (std::uint32_t b = 0; b < blocks; ++b) {
      // Each block starts 255 bytes after the one before: a text of 600 bytes starts blocks at 0,
      // 255 and 510, the last with 90 bytes.
      const MsgTxtBlockBytes raw = EncodeMsgTxtBlock(
          MakeTextBlock(std::string_view(text).substr(std::size_t{b} * txt::kTextMax)));
      txt.insert(txt.end(), raw.begin(), raw.end());
    }
    next_block += blocks;
  }

  std::vector<std::uint8_t> hdr;
  hdr.reserve(s.headers.size() * kMsgHdrSize);
  IndexBuilder index;
  // Has to follow the text loop, which sets startblock and numblocks. The index is built from the
  // same headers, so the files agree.
  for (const MsgHdr& h : s.headers) {
    const MsgHdrBytes raw = EncodeMsgHdr(h);
    hdr.insert(hdr.end(), raw.begin(), raw.end());
    index.Add(h);
  }
  const IndexImages images = index.Finish();

  // The board's users: the first one (the operator, whose pointers the
  // editor's synchronisation moves) has read about three quarters of each
  // folder, so every folder has some unread ones; the others have read a
  // quarter, half, all and nothing, and keep their pointers whatever the
  // program does.
  constexpr std::array<std::pair<int, int>, 5> kReadShare = {
      {{3, 4}, {1, 4}, {1, 2}, {1, 1}, {0, 1}}};
  // The live message numbers of each folder, in rising order because the headers are. The pointers
  // set below are message numbers taken from these lists, not positions.
  std::array<std::vector<std::int16_t>, kFolderCount + 1> numbers;
  for (const MsgHdr& h : s.headers) {
    if (ValidFolder(h.board) && !IsDeleted(h)) {
      numbers[h.board].push_back(h.msgnum);
    }
  }
  std::vector<std::uint8_t> lastread_bytes;
  for (const auto& [read, of] : kReadShare) {
    LastRead lastread;
    for (int b = 1; b <= kFolderCount; ++b) {
      const auto& list = numbers[static_cast<std::size_t>(b)];
      if (!list.empty() && read > 0) {
        // For ten messages, 3/4 gives position 7, the eighth message, with two left unread. The
        // share 1/1 would give position 10, one past the end, so it is held at the last.
        const std::size_t at = std::min(list.size() * read / of, list.size() - 1);
        lastread.Set(b, static_cast<std::uint16_t>(list[at]));
      }
    }
    const LastReadBytes user = EncodeLastRead(lastread);
    lastread_bytes.insert(lastread_bytes.end(), user.begin(), user.end());
  }

  const struct {
    std::string_view name;
    std::span<const std::uint8_t> data;
  } files[] = {
      {kMsgHdrName, hdr},
      {kMsgTxtName, txt},
      {kMsgIdxName, images.msgidx},
      {kMsgToIdxName, images.msgtoidx},
      {kMsgInfoName, images.msginfo},
      {kLastReadName, lastread_bytes},
  };
  for (const auto& f : files) {
    Status st = WriteFile(fs, BaseFilePath(fs, base_dir, f.name), f.data);
    if (!st) {
      return st;
    }
  }
  if (!fs.IsDirectory(s.netmail_dir)) {
    Status made = fs.MakeDirectory(s.netmail_dir);
    if (!made) {
      return Status::Error("Unable to make directory " + s.netmail_dir + ": " + made.message());
    }
  }
  // Runs after the text loop, so the copied netmail has the text as the base stores it.
  if (Status inbound = WriteInbound(fs, o, s); !inbound) {
    return inbound;
  }
  if (Status names = WriteNamesList(fs, o, s); !names) {
    return names;
  }
  Status ini = WriteFile(fs, s.ini_path, IniText(o, s));
  if (!ini) {
    return ini;
  }
  return s;
}

// The defaults and percentages here are plain text, repeating the draws in MakeMessage and Run by
// hand; a change there has to be made here too.
std::string HelpText() {
  return R"(Usage: tessel-mkbase [options] DIRECTORY

Writes a complete, self-consistent Hudson message base (MSGHDR.BBS,
MSGIDX.BBS, MSGTOIDX.BBS, MSGINFO.BBS, MSGTXT.BBS, LASTREAD.BBS), an INI file
for it and a netmail directory with *.MSG files waiting for the import into
DIRECTORY (made when missing).
The same options and seed always give the same bytes.

Options:
  --seed N            seed of the generator, 0 .. 4294967295 (default 1)
  --messages N        number of messages, 1 .. 32767 (default 500)
  --folders N         defined folders 1 .. N, 1 .. 200 (default 12);
                      folder 1 holds the netmail
  --no-scan-cases     leave out the cases the tagging scans look for
  --address Z:N/F[.P] own network address (default 2:2490/1)
  --user NAME         system operator's name (default "Tessel Sysop")
  --domain NAME       network domain (default fidonet; empty: none)
  --ini NAME          INI file name inside DIRECTORY (default tessel.ini)
  --netmail NAME      netmail directory inside DIRECTORY (default netmail)
  --log NAME          log file that the INI names for -log, inside DIRECTORY
                      (default tessel.log)
  --no-log            no logfile line in the INI
  --inbound N         *.MSG files in the netmail directory, 0 .. 1000
                      (default 4): a copy of a netmail the base holds, one
                      from ArcMail, the rest new netmail to the operator
  --names N           names in TAGNAMES.TXT beside the base, 0 .. 100
                      (default 3): the From names of the first messages,
                      for the names list (Alt-K)
  --base-subdir NAME  put the base files into DIRECTORY/NAME instead of
                      DIRECTORY itself
  --summary           print what was written (counts of each kind)
  --help              show this text

Shares of the messages:
  deleted 3%, netmail 5% (INTL, FMPT, TOPT; half incoming, half outgoing),
  unread mail to the system operator 4%, replies 30% (REPLY kludge,
  prevreply/nextreply linked); every text has an MSGID kludge, echomail has
  tear and origin lines, some texts use soft returns or CR LF.
Scan cases (unless --no-scan-cases):
  lower-case-only From names 2%, handle-like From names 2%, "Re:"-style
  junk in subjects 3%, illegal characters in header fields 1%,
  questionable dates 1%, messages of undefined folders 1% (only with fewer
  than 200 folders), duplicates of an earlier message 1% (fewer in a
  full-sized base, where a long original may not fit).
)";
}

}  // namespace tessel::mkbase
