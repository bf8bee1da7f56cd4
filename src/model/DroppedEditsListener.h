#pragma once

namespace Vantu
{
// Told when edits that never reached a device were dropped while the program
// runs (the log names them): an open of a device dropped those kept for another
// device or made with no device open, the device was given up, or their round
// ended on their way out (their connection ended, or they could not be sent).
// Called on the thread that dropped them (the device client's job thread, the I/O
// processor's, or a data object's transmit thread for an edit left by a write held
// up as its device changed); it must return quickly and not call back into the
// device model.
class DroppedEditsListener
{
public:
    virtual ~DroppedEditsListener() = default;
    virtual void editsDropped() = 0;
};
}   // namespace Vantu
