// Names whose capitalisation the general rule gets wrong: surnames with an
// inner capital, generation suffixes, double first names.
#include "msgbase/name_rules.h"

namespace tessel {

// Returns the table that ApplyExceptions scans from the top with the whole name upper-cased; the
// first equal key wins and a part of a name never matches. Keys must therefore look as the name
// does after CapitaliseParts: "sean o.hara" has had its full stop turned into a blank by then, so
// the key is "SEAN O HARA".
const NameExceptionTable& NameExceptions() {
  // The row count must agree with kNameExceptionCount: an extra row does not compile, a missing
  // one leaves a row of empty texts at the end.
  static constexpr NameExceptionTable kTable = {{
      {"ANNA MACDONALD", "Anna MacDonald"},
      {"ROBERT MACINTYRE", "Robert MacIntyre"},
      {"SUSAN MACLEAN", "Susan MacLean"},
      {"PETER MACKENZIE", "Peter MacKenzie"},
      {"JAMES MACPHERSON", "James MacPherson"},
      {"ALICE MACGREGOR", "Alice MacGregor"},
      {"DAVID MACARTHUR", "David MacArthur"},
      {"ANDREW MACNEIL", "Andrew MacNeil"},
      {"IAN MACRAE", "Ian MacRae"},
      {"KEVIN MACMILLAN", "Kevin MacMillan"},
      {"RICHARD MACHALE", "Richard MacHale"},
      {"THOMAS DEWITT", "Thomas DeWitt"},
      {"LAURA DEVRIES", "Laura DeVries"},
      {"MARK DESOUZA", "Mark DeSouza"},
      {"KAREN DELUCA", "Karen DeLuca"},
      {"PAUL LEBLANC", "Paul LeBlanc"},
      {"CLAIRE LAFONTAINE", "Claire LaFontaine"},
      {"ROSE LAROCHE", "Rose LaRoche"},
      {"LOUIS LAFLEUR", "Louis LaFleur"},
      {"FRANK DIMAGGIO", "Frank DiMaggio"},
      {"NINA DIMARCO", "Nina DiMarco"},
      {"SEAN O HARA", "Sean O'Hara"},
      {"JOHN SMITH III", "John Smith III"},
      {"HENRY FORD II", "Henry Ford II"},
      {"WILLIAM GATES JR.", "William Gates Jr."},
      {"MARY JANE WATSON", "Mary Jane Watson"},
      {"JEAN MARC DUBOIS", "Jean Marc Dubois"},
      {"ANN MARIE KOWALSKI", "Ann Marie Kowalski"},
      {"HANS JUERGEN MEIER", "Hans Juergen Meier"},
      {"KARL HEINZ SCHMIDT", "Karl Heinz Schmidt"},
      {"OLE KRISTIAN HANSEN", "Ole Kristian Hansen"},
      {"LI XIAO MING", "Li Xiao Ming"},
      {"MARIA DEL CARMEN RUIZ", "Maria del Carmen Ruiz"},
  }};
  // The table has static storage, so the reference stays valid after the call.
  return kTable;
}

}  // namespace tessel
