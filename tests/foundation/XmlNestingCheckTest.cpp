// What may be given to the framework's XML reader: nesting is counted as the
// reader would nest, through comments, CDATA, processing instructions, quoted
// values and references, and what could make the reader see the text otherwise
// is refused. Whatever passes, the reader builds no element deeper than the limit.
#include "foundation/XmlNestingCheck.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using XmlVerdict = XmlNestingCheck::Verdict;

// A depth of 2 gives "<a><a></a></a>", or "<a><a>" when closed is false.
juce::String xmlNest (int depth, bool closed = true)
{
    auto text = juce::String::repeatedString ("<a>", depth);
    if (closed)
        text << juce::String::repeatedString ("</a>", depth);
    return text;
}

// The depth of the tree the framework's reader builds (0: none), walked without recursion.
int xmlReaderDepth (const juce::String& text)
{
    // The tree belongs to doc, which has to live through the walk: the pending list holds bare
    // pointers into it.
    const auto doc = juce::parseXML (text);
    if (doc == nullptr)
        return 0;
    int deepest = 0;
    // Each entry pairs an element with its own depth, the root being 1. Keeping the list on the
    // heap means that a very deep tree cannot exhaust the call stack here.
    std::vector<std::pair<const juce::XmlElement*, int>> pending { { doc.get(), 1 } };
    while (! pending.empty())
    {
        // A copy, not a reference: pop_back() destroys the entry while element and depth are still
        // needed.
        const auto [element, depth] = pending.back();
        pending.pop_back();
        deepest = std::max (deepest, depth);
        // The framework keeps text as child elements too, so text counts as one level below the
        // element that holds it: "<r>x</r>" has a depth of 2.
        for (auto* child = element->getFirstChildElement(); child != nullptr; child = child->getNextElement())
            pending.emplace_back (child, depth + 1);
    }
    return deepest;
}

// One text with the verdict expected for it; what names the case in a failure's trace.
struct XmlNestingCase
{
    const char* what;
    juce::String text;
    XmlVerdict verdict;
};

// Many cases place the same deep text differently: inside a comment it is no markup and the
// verdict is readable, after a comment it counts and the verdict is tooDeep. Readable does not
// mean well formed: the empty text and the plain path get it too, as they cannot nest too deeply.
std::vector<XmlNestingCase> xmlNestingCases()
{
    // Has to nest deeper than XmlNestingCheck::maxDepth. With less, the tooDeep cases would fail,
    // and the cases that hide it would pass even if the check counted what is hidden.
    const auto deep = xmlNest (100);
    return {
        { "a settings file with an audio setup",
          "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"windowX\" val=\"40\"/>\n"
          "  <VALUE name=\"audioSetup\">\n    <DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"a &amp; b\">\n"
          "      <MIDIINPUT name=\"x&#10;y\"/>\n    </DEVICESETUP>\n  </VALUE>\n</PROPERTIES>\n",
          XmlVerdict::readable },
        { "nested to the limit", xmlNest (XmlNestingCheck::maxDepth), XmlVerdict::readable },
        { "one past the limit", xmlNest (XmlNestingCheck::maxDepth + 1), XmlVerdict::tooDeep },
        { "one past the limit, unclosed", xmlNest (XmlNestingCheck::maxDepth + 1, false), XmlVerdict::tooDeep },
        { "thirty thousand unclosed", "<PROPERTIES><VALUE name=\"x\">" + xmlNest (30000, false), XmlVerdict::tooDeep },
        { "empty", "", XmlVerdict::readable },
        { "text, not XML", "/home/u/Rock & Roll <b", XmlVerdict::readable },
        { "base64", "1024.ABCDEFGH+/==", XmlVerdict::readable },
        { "siblings", "<r>" + juce::String::repeatedString ("<a/><b x='1'/>", 1000) + "</r>", XmlVerdict::readable },
        { "after the first element", "<r/>" + deep, XmlVerdict::readable },
        { "in a comment", "<!-- " + deep + " --><r><!--" + deep + "--></r>", XmlVerdict::readable },
        { "in CDATA", "<r><![CDATA[" + deep + "]]></r>", XmlVerdict::readable },
        { "in a processing instruction before the element", "<?x " + deep + " ?><r/>", XmlVerdict::readable },
        // The reader would loop for ever on the first of these.
        { "a processing instruction followed by text", "<r><?y?>x</r>", XmlVerdict::unsupported },
        { "a processing instruction inside", "<r><?y " + deep + "?></r>", XmlVerdict::unsupported },
        { "in quoted values", "<r a=\"" + deep + "\" b='" + deep + "'/>", XmlVerdict::readable },
        { "after a comment", "<r><!-- x -->" + deep + "</r>", XmlVerdict::tooDeep },
        { "after references", "<r>&lt;&AMP;&#60;&#x3C;" + deep + "</r>", XmlVerdict::tooDeep },
        { "after a quoted '>'", "<r a=\">\">" + deep + "</r>", XmlVerdict::tooDeep },
        { "a document type", "<!DOCTYPE r [<!ENTITY e \"<a><a>\">]><r>&e;</r>", XmlVerdict::unsupported },
        { "an unknown reference", "<r>&x<q z=\";" + deep + "</r>", XmlVerdict::unsupported },
        { "an unknown reference in a value", "<r z=\"&x\" y=\";\">" + deep + "</r>", XmlVerdict::unsupported },
        { "an unclosed numeric reference", "<r>&#60 </r>", XmlVerdict::unsupported },
        { "a comment inside a tag", "<r <!-- \" --> b=\"1\">" + deep + "</r>", XmlVerdict::unsupported },
        { "a quote where a name belongs", "<a \">" + deep + "\">", XmlVerdict::unsupported },
        { "an unquoted value", "<a b=1>" + deep + "</a>", XmlVerdict::unsupported },
        { "a declaration inside", "<r><!x></r>", XmlVerdict::unsupported },
        { "a '<' without a name", "<r>< a></r>", XmlVerdict::unsupported },
        { "a name the locale decides",
          juce::String::fromUTF8 ("<a b\xe3\x80\x80"
                                  "c=\"")
              + deep + "\">",
          XmlVerdict::unsupported },
    };
}
}   // namespace

TEST (XmlNestingCheck, CountsNestingAsTheReaderDoesAndRefusesWhatCouldHideIt)
{
    for (const auto& c : xmlNestingCases())
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (XmlNestingCheck::of (c.text), c.verdict);
        // Only texts that passed the check go to the reader; some of the others could keep it busy
        // for ever.
        if (c.verdict == XmlVerdict::readable)
        {
            // An upper bound, not an exact depth, since the reader may build a smaller tree or
            // none at all (0).
            EXPECT_LE (xmlReaderDepth (c.text), XmlNestingCheck::maxDepth);
        }
    }
    // A lead byte makes the reader step over the bytes after it, '<' or not.
    EXPECT_EQ (XmlNestingCheck::of ("\xe0<a<r>", std::size_t { 6 }), XmlVerdict::notUtf8);
    // Valid characters of two, three and four bytes, the last being U+10FFFF, the highest there
    // is. The length counts bytes: 3 + 2 + 3 + 4 + 4 = 16. Its type std::size_t marks it as a
    // length, where the number after a juce::String is the depth limit.
    EXPECT_EQ (XmlNestingCheck::of ("<r>\xc3\xa9\xe2\x82\xac\xf4\x8f\xbf\xbf</r>", std::size_t { 16 }),
               XmlVerdict::readable);
}

// The reader decodes any bytes: a stray continuation byte or an overlong form is
// read as the ASCII character of its low bits, markup this check would not see.
TEST (XmlNestingCheck, RefusesBytesTheReaderWouldReadAsMarkup)
{
    const struct
    {
        const char* what;
        // For example 0xbc has the low six bits 0x3c, which is '<', and 0xbe has 0x3e, which is
        // '>'. The literals are split before the "a" because it is a hex digit and would otherwise
        // become part of the escape.
        std::string open;   // the reader reads "<a>"
    } cases[] = {
        { "stray continuation bytes",
          "\xbc"
          "a\xbe" },
        { "an overlong form of two bytes",
          "\xc0\xbc"
          "a\xc0\xbe" },
        { "an overlong form of three bytes",
          "\xe0\x80\xbc"
          "a>" },
        { "an overlong form of four bytes",
          "\xf0\x80\x80\xbc"
          "a>" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The root and 100 disguised opening tags, closed by plain ones, so the reader finds a
        // complete document 101 levels deep.
        std::string text = "<r>";
        for (int i = 0; i < 100; ++i)
            text += c.open;
        for (int i = 0; i < 100; ++i)
            text += "</a>";
        text += "</r>";
        // Proves the premise of the case: the framework's reader does nest these bytes past the
        // limit. Should it ever read them differently, this expectation fails and not the one on
        // the check. The string is built from a pair of pointers to hand the bytes over as UTF-8.
        EXPECT_GT (xmlReaderDepth (juce::String (juce::CharPointer_UTF8 (text.data()),
                                                 juce::CharPointer_UTF8 (text.data() + text.size()))),
                   XmlNestingCheck::maxDepth);
        EXPECT_EQ (XmlNestingCheck::of (text.c_str(), text.size()), XmlVerdict::notUtf8);
    }
    // In turn: a surrogate (U+D800), the first value past U+10FFFF (U+110000), a five-byte form,
    // and a byte that never occurs in UTF-8. They are refused for being invalid, whether or not
    // the reader would see markup in them.
    for (const std::string bytes : { "\xed\xa0\x80", "\xf4\x90\x80\x80", "\xf8\x88\x80\x80\x80", "\xff" })
    {
        SCOPED_TRACE (bytes);
        const auto text = "<r>" + bytes + "</r>";
        EXPECT_EQ (XmlNestingCheck::of (text.c_str(), text.size()), XmlVerdict::notUtf8);
    }
}

TEST (XmlNestingCheck, TakesItsLimitAndDescribesItsVerdict)
{
    // The second argument replaces the default limit, and a depth equal to it still passes: 10
    // levels are too deep for 9 and readable for 10.
    EXPECT_EQ (XmlNestingCheck::of (xmlNest (10), 9), XmlVerdict::tooDeep);
    EXPECT_EQ (XmlNestingCheck::of (xmlNest (10), 10), XmlVerdict::readable);
    // The limit is passed along with the verdict because the message quotes it; the verdict alone
    // does not carry it.
    EXPECT_EQ (XmlNestingCheck::describe (XmlVerdict::tooDeep, 30), "elements nested more than 30 deep");
}
