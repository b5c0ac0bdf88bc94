#pragma once

#include <string_view>

// The maker's web site, set at configure time (KESTRELIX_SITE).
namespace site {

inline constexpr std::u16string_view homepage = u"" KESTRELIX_SITE;
inline constexpr std::u16string_view productpage = u"" KESTRELIX_SITE "/software/kestrelix/";

}
