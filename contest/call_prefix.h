// The prefix a call counts as in the CQ World Wide WPX Contest, by the
// sponsor's rules (https://www.cqwpx.com/rules.htm, "Prefix Multipliers",
// and its FAQ, https://www.cqwpx.com/rules_faq.htm):
//   - the letter/numeral combination that forms the first part of the call:
//     N8, W8, WD8, HG1, HG19, KC2, OE2, OE25, LY1000;
//   - a station signing portable counts its portable designator: N8BJQ/KH9
//     is KH9; KH6XXX in Ohio signs /W8 and counts W8;
//   - a designator without a digit gets a zero after its second letter:
//     PA/N8BJQ is PA0; a call without a digit gets a zero after its first
//     two letters: XEFTJW is XE0;
//   - a call-area digit replaces the call's own: K1TEO/8 is K8;
//   - maritime mobile, mobile, /A, /E, /J, /P and licence-class marks are
//     no prefix: the call's own counts (W1ABC/MM is W1).
#pragma once

#include <string>
#include <string_view>

namespace contest {

// The WPX prefix of a call as typed; empty when the call is none.
std::string wpxPrefix(std::string_view call);

}  // namespace contest
