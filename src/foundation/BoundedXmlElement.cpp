/*
 * Builds a tree of framework elements from the events the strict reader raises as it goes through
 * a text. Elements not yet ended lie on a stack, each with its finished children beside it; one
 * that ends takes up its children and moves to its parent's list, or becomes the root. An element
 * past a limit is refused by returning false with the reason set.
 */
#include "foundation/BoundedXmlElement.h"

#include "foundation/StrictXmlReader.h"

#include <vector>

namespace
{
// Children are linked when their parent ends, from the last (the framework's own
// append walks every earlier child: many siblings would take the square of their count).
class ElementBuilder : public StrictXmlReader::Events
{
public:
    ElementBuilder (int depthLimit, int attributeLimit) : maxDepth (depthLimit), maxAttributes (attributeLimit) {}

    bool startElement (std::string_view name, const char* const* attributes) override
    {
        // The stack holds only the ancestors here: with a limit of 32, the 32nd nested element
        // finds 31 and passes, the 33rd finds 32 and is refused.
        if ((int) open.size() >= maxDepth)
        {
            stopReason = "it holds elements nested more than " + juce::String (maxDepth) + " deep";
            return false;
        }
        auto element = std::make_unique<juce::XmlElement> (StrictXmlReader::toString (name));
        int count = 0;
        // Names and values alternate, and a null name ends the list.
        for (auto* a = attributes; a[0] != nullptr; a += 2)
        {
            // The framework looks through the attributes set before for each one it sets.
            if (++count > maxAttributes)
            {
                stopReason = "it holds an element of more than " + juce::String (maxAttributes) + " attributes";
                return false;
            }
            element->setAttribute (StrictXmlReader::toString (a[0]), StrictXmlReader::toString (a[1]));
        }
        open.push_back ({ std::move (element), {} });
        return true;
    }

    bool endElement (std::string_view) override
    {
        auto ended = std::move (open.back());
        open.pop_back();
        // Each child goes in front of those already linked, so a, b, c are linked as c, b, a and
        // end in document order. The element owns them from then on.
        for (auto child = ended.children.rbegin(); child != ended.children.rend(); ++child)
            ended.element->prependChildElement (child->release());
        if (open.empty())
            root = std::move (ended.element);
        else
            open.back().children.push_back (std::move (ended.element));
        return true;
    }

    bool text (std::string_view run) override
    {
        // Text outside the root has no parent and is dropped.
        if (! open.empty())
            open.back().children.emplace_back (juce::XmlElement::createTextElement (StrictXmlReader::toString (run)));
        return true;
    }

    std::unique_ptr<juce::XmlElement> root;

private:
    struct Open
    {
        std::unique_ptr<juce::XmlElement> element;
        std::vector<std::unique_ptr<juce::XmlElement>> children;
    };

    const int maxDepth, maxAttributes;
    std::vector<Open> open;
};
}   // namespace

std::unique_ptr<juce::XmlElement> BoundedXmlElement::parse (const juce::String& text, juce::String& problem,
                                                            int maxDepth)
{
    // The depth is the parameter, which hides the constant of the same name; the attribute limit
    // is the constant.
    ElementBuilder builder (maxDepth, maxAttributes);
    const auto result = StrictXmlReader::read (text.toRawUTF8(), text.getNumBytesAsUTF8(), builder);
    if (! result.ok)
    {
        problem = result.problem;
        return nullptr;
    }
    return std::move (builder.root);
}
