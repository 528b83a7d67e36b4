/* Just the header of sa, which both pa and qa call. */
sa()
