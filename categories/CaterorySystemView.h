#pragma once

#include "categories/CateroryHddView.h"

// The view part of the system items category: the shared showModel.
class CaterorySystemView : public CateroryHddView
{
};
