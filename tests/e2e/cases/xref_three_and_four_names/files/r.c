/* Just the header of ra, which both pa and qa call. */
ra()
