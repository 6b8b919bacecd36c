#pragma once

#include "categories/CateroryHddView.h"

// The view part of the internet activity category: the shared showModel.
class CateroryInternetView : public CateroryHddView
{
};
