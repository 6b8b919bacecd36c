#pragma once

#include "categories/CateroryHddView.h"

// The view part of the application plug-ins category: the shared showModel.
class CategoryAppView : public CateroryHddView
{
};
