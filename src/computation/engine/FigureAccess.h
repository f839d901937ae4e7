#pragma once
// How the worksheet's sub-dialogs and views read and write the figures of the loaded
// computation: by the name of the box that shows a figure ("txtRelief", "txtAggregateIncome(1)"
// for an element of a box array): the dialogs are written against the worksheet's boxes, and
// the names keep them independent of how the worksheet lays them out. A write runs the
// figure's recompute rules at once, as a user's edit would.

#include <QString>

namespace computation {

class FigureAccess {
public:
    virtual ~FigureAccess() = default;
    virtual bool hasFigure(const QString& name) const = 0;
    virtual QString figure(const QString& name) const = 0;
    virtual void setFigure(const QString& name, const QString& text) = 0;
};

}  // namespace computation
