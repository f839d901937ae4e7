#pragma once
// The key rules of the fields that the partnership profile window and its partner dialog share.

namespace partnership {

// A reference number is joined to its prefix and compared as typed elsewhere: the marks that
// would confuse that are refused as they are typed.
void FilterRefNoKey(int& key);

// A count, a share or a basis of apportionment: digits, comma, point and backspace. A negative
// one has no meaning.
void FilterCountKey(int& key);

}  // namespace partnership
