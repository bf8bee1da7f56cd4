#include "ui/panels/machines/CaptionSpreading.h"

#include <cmath>

std::vector<juce::Rectangle<int>> spreadCaptions (const std::vector<CaptionLine>& captions, int rowWidth, float gap)
{
    std::vector<juce::Rectangle<int>> result;
    for (const auto& caption : captions)
        result.push_back (caption.bounds);
    if (captions.empty())
        return result;

    // Offsets that put every text exactly the gap after the one before it.
    // With centre_i = q_i + offset_i, the gaps hold where q never decreases.
    // A pixel more than the gap: whole-pixel bounds move a text by up to half
    // a pixel.
    std::vector<float> offsets (captions.size(), 0.0f);
    for (size_t i = 1; i < captions.size(); ++i)
        offsets[i] = offsets[i - 1] + (captions[i - 1].textWidth + captions[i].textWidth) / 2.0f + gap + 1.0f;

    // Every text inside the row: the same bounds on q for all captions.
    const float lowest = captions.front().textWidth / 2.0f;
    const float highest = static_cast<float> (rowWidth) - captions.back().textWidth / 2.0f - offsets.back();
    if (lowest > highest)
        return result;

    // Least-squares q next to each caption's own centre, never decreasing:
    // pooling neighbours that would cross into blocks at their mean.
    struct Block
    {
        float sum;
        int count;
    };
    std::vector<Block> blocks;
    for (size_t i = 0; i < captions.size(); ++i)
    {
        blocks.push_back ({ captions[i].bounds.toFloat().getCentreX() - offsets[i], 1 });
        while (blocks.size() > 1)
        {
            const auto& last = blocks.back();
            const auto& before = blocks[blocks.size() - 2];
            if (before.sum / (float) before.count <= last.sum / (float) last.count)
                break;
            const Block merged { before.sum + last.sum, before.count + last.count };
            blocks.pop_back();
            blocks.back() = merged;
        }
    }

    size_t i = 0;
    for (const auto& block : blocks)
        for (int k = 0; k < block.count; ++k, ++i)
        {
            const auto& caption = captions[i];
            const float centre = juce::jlimit (lowest, highest, block.sum / (float) block.count) + offsets[i];
            const bool moved = std::abs (centre - caption.bounds.toFloat().getCentreX()) > 0.25f;
            const bool cut = caption.textWidth > (float) caption.bounds.getWidth();
            if (! moved && ! cut)
                continue;
            const int width = juce::jmax (caption.bounds.getWidth(), (int) std::ceil (caption.textWidth) + 2);
            result[i] = caption.bounds.withWidth (width).withX (juce::roundToInt (centre - (float) width / 2.0f));
        }
    return result;
}
