/*
 * Renders a component into an image and stores it as a PNG. saveComponentSnapshot runs the chain:
 * it derives the scale from the wanted width, has the component painted into an image sized by
 * snapshotImageArea, picks a file name and hands both to writePngFile. isCtrlShiftKey stands apart
 * as a plain shortcut test.
 */
#include "ui/widgets/ComponentSnapshot.h"

#include "foundation/Logger.h"
#include "platform/AppDataPaths.h"
#include "platform/WholeFileWrite.h"

#include <cmath>

namespace
{
constexpr double edgeTolerance = 0.001;

// An edge this close to an integer is that integer.
double snapEdge (double edge)
{
    const auto nearest = std::round (edge);
    return std::abs (edge - nearest) < edgeTolerance ? nearest : edge;
}

juce::Image renderAtScale (juce::Component& component, float scale)
{
    const auto transform = juce::AffineTransform::scale (scale);
    const auto area = snapshotImageArea (component.getWidth(), component.getHeight(), scale);

    // The image starts cleared, so pixels the component does not paint stay transparent.
    juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true, juce::NativeImageType());
    juce::Graphics g (image);
    // Scaling the drawing, not a finished picture, lets text and shapes be rendered at the target
    // resolution.
    g.addTransform (transform);
    // Passing false keeps the component's own alpha level in the picture.
    component.paintEntireComponent (g, false);
    return image;
}
}   // namespace

juce::Rectangle<int> snapshotImageArea (int width, int height, float scale)
{
    // Left and top round down, right and bottom up: a width of 333 at scale 1.5 ends at 499.5 and
    // takes 500 columns, while an edge at 450.0001 is snapped to 450 first and does not become
    // 451.
    const auto scaled
        = juce::Rectangle<float> ((float) width, (float) height).transformedBy (juce::AffineTransform::scale (scale));
    const auto left = std::floor (snapEdge (scaled.getX()));
    const auto top = std::floor (snapEdge (scaled.getY()));
    const auto right = std::ceil (snapEdge (scaled.getRight()));
    const auto bottom = std::ceil (snapEdge (scaled.getBottom()));
    return { (int) left, (int) top, (int) (right - left), (int) (bottom - top) };
}

bool writePngFile (const juce::Image& image, const juce::File& file, juce::String& problem)
{
    // Encoded whole first, then written with every write checked.
    juce::MemoryOutputStream png;
    // A failure here leaves nothing on disk, since no file has been opened yet.
    if (! juce::PNGImageFormat().writeImageToStream (image, png))
    {
        problem = "the picture cannot be encoded";
        return false;
    }
    return WholeFileWrite::create (file, png.getData(), png.getDataSize(), problem);
}

// The width test needs isfinite beside the comparison, because NaN < 1 is false and would pass.
juce::File saveComponentSnapshot (juce::Component& component, juce::String name, float targetWidth)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (component.getWidth() <= 0 || component.getHeight() <= 0 || ! std::isfinite (targetWidth) || targetWidth < 1.0f)
    {
        FH_LOG (spdlog::level::err, "Snapshot of a {}x{} component at width {} not taken", component.getWidth(),
                component.getHeight(), targetWidth);
        return {};
    }

    // The check above rules out a division by zero. A 400 by 300 component at target width 1600
    // gets scale 4 and a picture of 1600 by 1200.
    const float scale = targetWidth / (float) component.getWidth();
    const auto image = renderAtScale (component, scale);

    const auto folder = AppDataPaths::documentsFolder();
    // Characters that a file name cannot hold are dropped first, so the saved name may differ from
    // the one passed in.
    auto file = folder.getNonexistentChildFile (juce::File::createLegalFileName (name), ".png", true);

    if (file.exists())
        file.deleteFile();

    if (juce::String problem; ! writePngFile (image, file, problem))
    {
        FH_LOG (spdlog::level::err, "Failed to save snapshot {} ({})", file.getFullPathName().toStdString(),
                problem.toStdString());
        return {};
    }

    FH_LOG (spdlog::level::info, "Snapshot saved: {} ({}x{})", file.getFullPathName().toStdString(), image.getWidth(),
            image.getHeight());
    return file;
}

bool isCtrlShiftKey (const juce::KeyPress& key, int keyCode)
{
    // The mask removes mouse-button flags before the comparison, and equality makes the match
    // exact: Ctrl+Shift+Alt with the same key is refused.
    const auto wanted = juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier;
    return key.getKeyCode() == keyCode
        && (key.getModifiers().getRawFlags() & juce::ModifierKeys::allKeyboardModifiers) == wanted;
}
