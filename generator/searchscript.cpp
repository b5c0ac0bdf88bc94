/*
 * Builds the JavaScript of a search page from the shared store, and the HTML form that starts the
 * search. buildscript joins fixed script text with three parallel lists of titles, descriptions
 * and links, then with the header and footer. List texts are escaped by appendliteral, while
 * header and footer texts go through htmlpart, which swaps characters in place with replaceall.
 * The store is only read here, but several times in one call, so it must not change until
 * buildscript returns.
 */
#include "generator/searchscript.h"

#include "entrydb/engine.h"
#include "generator/site.h"

#include <algorithm>
#include <cstdint>
#include <cwctype>
#include <string_view>

namespace {

constexpr std::u16string_view crlf = u"\r\n";
constexpr int lastscriptentry = 999;

char16_t folded(char16_t c)
{
    // Folds one UTF-16 unit at a time by the current C locale, so a character stored as a
    // surrogate pair is not folded as a whole.
    return static_cast<char16_t>(std::towlower(static_cast<std::wint_t>(c)));
}

// The caller must make sure that at + sought.size() does not pass the end of text, as nothing is
// checked here. Folding is tried only where the units differ.
bool matchesat(const std::u16string& text, std::size_t at, const std::u16string& sought)
{
    for (std::size_t k = 0; k < sought.size(); ++k)
        if (text[at + k] != sought[k] && folded(text[at + k]) != folded(sought[k]))
            return false;
    return true;
}

// Whether text may need an escape: true for every character that does, and for the other
// control characters below CR too, which keeps the test short enough to vectorise well.
bool mayneedescape(const std::u16string& text)
{
    // Gathers the tests with OR and no early exit, so the loop has no branches. Masking off the
    // lowest bit lets one comparison catch both U+2028 and U+2029.
    std::uint16_t flag = 0;
    for (const char16_t c : text)
        flag |= static_cast<std::uint16_t>((c < 0x0E) | (c == u'"') | (c == u'<') | (c == u'\\')
                                           | ((c & 0xFFFE) == 0x2028));
    return flag != 0;
}

// Appends text as the contents of a double-quoted JavaScript string inside a SCRIPT element.
void appendliteral(std::u16string& out, const std::u16string& text)
{
    if (!mayneedescape(text)) {
        out += text;
        return;
    }
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = text[i];
        switch (c) {
        case u'\\': out += u"\\\\"; break;
        case u'"': out += u"\\\""; break;
        case u'\r': out += u"\\r"; break;
        case u'\n': out += u"\\n"; break;
        // Two hex digits keep the escape apart from what follows: after a short \0, a digit 1 in
        // the text would be read as part of an octal escape.
        case u'\0': out += u"\\x00"; break; // the HTML parser would make a raw one U+FFFD
        // Older JavaScript engines take U+2028 and U+2029 as line ends, which may not stand raw
        // inside a quoted string.
        case 0x2028: out += u"\\u2028"; break;
        case 0x2029: out += u"\\u2029"; break;
        case u'<': {
            // "</" would end the SCRIPT element and "<!--" opens an HTML comment inside it.
            const std::u16string_view rest = std::u16string_view(text).substr(i + 1);
            // The backslash goes between "<" and the next character, so "</script" becomes
            // "<\/script". JavaScript drops it again and the item keeps its text, while the HTML
            // parser no longer sees a tag. At the end of the text rest is empty and "<" stands
            // alone.
            out += c;
            if (rest.starts_with(u'/') || rest.starts_with(u"!--"))
                out += u'\\';
            break;
        }
        default: out += c;
        }
    }
}

void appenditem(std::u16string& list, const std::u16string& text)
{
    list += u'"';
    appendliteral(list, text);
    // Each item brings its own comma; appendlist turns the last one into the closing bracket.
    list += u"\",";
}

// What stands between the double quotes of the header or footer line: the store's text made
// to fit the literal, or the built-in one when the text is empty.
std::u16string htmlpart(const std::u16string& text, std::u16string_view builtin)
{
    if (text.empty())
        return std::u16string(builtin);
    std::u16string part = text;
    // Both swaps put in as many characters as they take out, which replaceall needs for a clean
    // result: one quote for another, and CR LF for a backslash and an n.
    replaceall(part, u"\"", u"'");
    replaceall(part, std::u16string(crlf), u"\\n");
    return part;
}

std::u16string defaultfooter()
{
    // htmlpart returns the built-in texts unchanged, so they must already fit a JavaScript
    // literal. Here each inner double quote carries its own backslash; the default header uses
    // single quotes instead.
    return std::u16string(u"<BR><CENTER><HR><FONT FACE=\\\"ARIAL\\\" SIZE=\\\"4\\\">Search engine produced by <A HREF=\\\"")
        + std::u16string(site::productpage) + u"\\\">Kestrelix</A></FONT></BODY></HTML>";
}

constexpr std::u16string_view prologue =
    u"<SCRIPT>\r\n"
    u"function initArray() {\r\n"
    u"this.length = initArray.arguments.length\r\n"
    u"for (var i = 0; i < this.length; i++)\r\n"
    u"this[i] = initArray.arguments[i]\r\n"
    u"}\r\n";

constexpr std::u16string_view defaultheader =
    u"<HTML><HEAD><TITLE>Search Results</TITLE></HEAD><BODY><FONT FACE='ARIAL' SIZE='7'>Search Results</FONT><BR>";

// The first loop counts the entries: reading past the last title gives undefined, which equals
// null under !=. With two titles it stops at entries = 2. The same counter then indexes all three
// lists, so they must have equal lengths and order.
constexpr std::u16string_view searchloop =
    u"found = 0;\r\n"
    u"for(var entries = 0;titles[entries] != null;++entries);\r\n"
    u"for(var counter = 0;counter != entries;counter++)\r\n"
    u"{\r\n"
    u"var d = descriptions[counter].toLowerCase()+titles[counter].toLowerCase();\r\n"
    u"if(d.indexOf(document.forms[0].elements[0].value.toLowerCase()) != -1)\r\n"
    u"{\r\n"
    u"outpage = outpage + \"<B><A HREF='\"+links[counter]+\"'><FONT SIZE=\\\"+1\\\">\"+titles[counter]+\"</FONT></A></B><BR><I>\"+descriptions[counter]+\"</I><BR><BR>\";\r\n"
    u"found++;\r\n"
    u"}\r\n"
    u"}\r\n"
    u"if(found == 0) outpage = outpage + \"No matching entries were found.\";";

constexpr std::u16string_view epilogue =
    u"document.clear();\r\n"
    u"document.write(outpage);\r\n"
    u"return false;\r\n"
    u"}\r\n"
    u"</SCRIPT>";

// Appends one "var ... = new initArray(...);" line: field of every entry 1 to 999 with a name.
void appendlist(std::u16string& script, std::u16string_view declaration, const engine::textarray& field)
{
    script += declaration;
    bool anyincluded = false;
    for (int i = 1; i <= lastscriptentry; ++i) {
        // The name decides for every list, whichever field is being written, so an entry with a
        // name but no URL still gets an empty item and the lists stay aligned.
        if (engine::entryname[i].empty())
            continue;
        anyincluded = true;
        appenditem(script, field[i]);
    }
    // Names A and B leave "A","B", behind, and the last comma becomes the bracket. With no entries
    // there is no comma to overwrite, so the bracket is added and the list is empty.
    if (anyincluded)
        script.back() = u')';
    else
        script += u')';
    script += u";\r\n";
}

}

// Overwrites each match of char1, ignoring case, with char2 without ever changing the length of
// ssting. A longer char2 runs over the text after the match and is cut at the end: replacing "ab"
// in "xab" with "1234" gives "x12". A shorter one leaves the tail of the match standing.
void replaceall(std::u16string& ssting, const std::u16string& char1, const std::u16string& char2)
{
    // An empty char1 would match at every position.
    if (char1.empty())
        return;
    const std::size_t length = ssting.size();
    for (std::size_t start = 0; start + char1.size() <= length; ) {
        std::size_t found = start;
        while (found + char1.size() <= length && !matchesat(ssting, found, char1))
            ++found;
        if (found + char1.size() > length)
            return;
        const std::size_t count = std::min(char2.size(), length - found);
        std::copy_n(char2.begin(), count, ssting.begin() + static_cast<std::ptrdiff_t>(found));
        // Moves on by one character, not past the written text, so that text is searched too. The
        // start still rises each time, which ends the loop.
        start = found + 1;
    }
}

std::u16string buildscript()
{
    // The lists are written straight into the script, which is sized once for texts without escapes.
    std::size_t textsize = 0;
    // The 9 is two quotes and a comma for each of the three items. Escapes can make the script
    // outgrow this estimate, which costs a reallocation and nothing else.
    for (int i = 1; i <= lastscriptentry; ++i)
        if (!engine::entryname[i].empty())
            textsize += engine::entryname[i].size() + engine::entrydesc[i].size() + engine::entryurl[i].size() + 9;

    const std::u16string headerpart = htmlpart(engine::header, defaultheader);
    const std::u16string footerpart = htmlpart(engine::footer, defaultfooter());

    std::u16string script;
    script.reserve(prologue.size() + textsize + headerpart.size() + footerpart.size() + searchloop.size()
                   + epilogue.size() + 200); // 200: the list declarations and the short joins
    script += prologue;
    appendlist(script, u"var titles = new initArray(", engine::entryname);
    appendlist(script, u"var descriptions = new initArray(", engine::entrydesc);
    appendlist(script, u"var links = new initArray(", engine::entryurl);
    // The leading line break leaves a blank line after the lists. The fuzz target finds their end
    // by that blank line and the function's opening words, so a change here must be matched there.
    script += u"\r\nfunction searchf()\r\n{\r\noutpage = \"";
    script += headerpart;
    script += u"\";\r\n";
    script += searchloop;
    script += u"\r\noutpage = outpage + \"";
    script += footerpart;
    script += u"\";\r\n";
    script += epilogue;
    return script;
}

std::u16string searchform()
{
    // The script reads elements[0] of forms[0], so the text box must stay the first element, and
    // this form the first on its page.
    return std::u16string(u"<FORM NAME=\"SEARCHFORM\" \r\n"
                          u"onSubmit=\"searchf(this)\">\r\n"
                          u"<INPUT TYPE=\"TEXT\" NAME=\"input\" \r\n"
                          u"VALUE=\"\">\r\n"
                          u"<INPUT TYPE=\"SUBMIT\" \r\n"
                          u"NAME=\"SEARCH\" VALUE=\"Search\">\r\n"
                          u"</FORM>\r\n"
                          u"<CENTER><FONT SIZE=\"2\">Search Engine created by <A HREF=\"")
        + std::u16string(site::productpage) + u"\">Kestrelix</A></FONT></CENTER>\r\n";
}
